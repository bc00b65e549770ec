/*
 * Reads GPX text into waypoints, routes and tracks. read() refuses what is too large, no XML or
 * not gpx at its root, counts the points, and only then lets Reading walk the tree and gather the
 * result. Elements are matched by local name, so a file may use any namespace prefix. A point
 * without a usable position is skipped and counted, while a bad optional value merely stays unset.
 * readFile() adds the loading from disk and hands the text to read().
 */
#include "tracks/GpxReader.h"

#include "tracks/GpxTime.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

// The name without its namespace prefix.
std::string_view localName(const pugi::xml_node& node)
{
    // The view points into the document's own text and is valid only as long as the document. A
    // name such as gpxtpx:speed gives speed.
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Visits direct children only, in document order. A null parent has no children, so nothing is
// visited and callers need no check.
template <typename Visit>
void forChildren(const pugi::xml_node& parent, std::string_view name, Visit visit)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && localName(child) == name)
            visit(child);
    }
}

// The first match counts and later ones are ignored. Without a match the node is null, whose text
// pugixml gives as an empty string, so a missing name or desc reads as empty.
pugi::xml_node childNamed(const pugi::xml_node& parent, std::string_view name)
{
    pugi::xml_node found;
    forChildren(parent, name, [&](pugi::xml_node child) {
        if (!found)
            found = child;
    });
    return found;
}

// The whole text must be one finite number: 12.5 between spaces is read, 12.5m is not.
// std::from_chars does not depend on the locale, which could want a decimal comma, but it takes
// neither leading spaces nor a plus sign, so these are removed first.
std::optional<double> number(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts inf and nan, which would slip through or upset later range checks;
    // isfinite turns them away.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> childNumber(const pugi::xml_node& parent, std::string_view name)
{
    const pugi::xml_node child = childNamed(parent, name);
    return child ? number(child.text().get()) : std::nullopt;
}

// Extension values by their local name, one level down too (Garmin's are
// inside a TrackPointExtension element).
std::optional<double> extensionNumber(const pugi::xml_node& extensions, std::string_view name)
{
    // A value directly under extensions wins over a nested one. Text that is no number counts as
    // not found, and the search goes on.
    if (auto value = childNumber(extensions, name))
        return value;
    for (pugi::xml_node child = extensions.first_child(); child; child = child.next_sibling()) {
        if (auto value = childNumber(child, name))
            return value;
    }
    return std::nullopt;
}

class Reading {
public:
    GpxReader::Result result;

    std::optional<TrackPoint> point(const pugi::xml_node& node)
    {
        // A missing attribute reads as an empty text, which is no number, so it is skipped just
        // like a position out of range. The limits themselves, 90 and 180, are allowed.
        const auto latitude = number(node.attribute("lat").value());
        const auto longitude = number(node.attribute("lon").value());
        if (!latitude || !longitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180) {
            ++result.skippedPoints;
            return std::nullopt;
        }
        TrackPoint point;
        point.latitude = *latitude;
        point.longitude = *longitude;
        point.altitude = childNumber(node, "ele");
        if (const pugi::xml_node time = childNamed(node, "time"))
            point.time = parseGpxTime(time.text().get());
        if (const pugi::xml_node extensions = childNamed(node, "extensions")) {
            point.accuracy = extensionNumber(extensions, "accuracy");
            point.speed = extensionNumber(extensions, "speed");
            point.course = extensionNumber(extensions, "course");
        }
        return point;
    }

    // Bad points are left out and the others keep their order. The list may be empty, and gpx()
    // still keeps a segment or route without points.
    std::vector<TrackPoint> points(const pugi::xml_node& parent, std::string_view name)
    {
        std::vector<TrackPoint> points;
        forChildren(parent, name, [&](pugi::xml_node node) {
            if (auto read = point(node))
                points.push_back(*read);
        });
        return points;
    }

    void gpx(const pugi::xml_node& root)
    {
        forChildren(root, "wpt", [&](pugi::xml_node node) {
            if (auto read = point(node))
                result.data.waypoints.push_back(
                    {childNamed(node, "name").text().get(), childNamed(node, "desc").text().get(), *read});
        });
        forChildren(root, "rte", [&](pugi::xml_node node) {
            result.data.routes.push_back({childNamed(node, "name").text().get(), points(node, "rtept")});
        });
        forChildren(root, "trk", [&](pugi::xml_node node) {
            Track track{childNamed(node, "name").text().get(), {}};
            forChildren(node, "trkseg", [&](pugi::xml_node seg) { track.segments.push_back(points(seg, "trkpt")); });
            result.data.tracks.push_back(std::move(track));
        });
    }
};

// Counted before the tree is walked, so that a file of too many points is
// refused before any of them is kept.
std::size_t pointCount(const pugi::xml_node& root)
{
    // Follows the same paths as Reading::gpx(), and the two must stay in step, or points would be
    // kept uncounted. Points that are skipped later count too.
    std::size_t count = 0;
    const auto countIn = [&](const pugi::xml_node& parent, std::string_view name) {
        forChildren(parent, name, [&](pugi::xml_node) { ++count; });
    };
    countIn(root, "wpt");
    forChildren(root, "rte", [&](pugi::xml_node route) { countIn(route, "rtept"); });
    forChildren(root, "trk", [&](pugi::xml_node track) {
        forChildren(track, "trkseg", [&](pugi::xml_node seg) { countIn(seg, "trkpt"); });
    });
    return count;
}

GpxReader::Result failure(std::string why)
{
    GpxReader::Result result;
    result.error = std::move(why);
    return result;
}

}  // namespace

GpxReader::Result GpxReader::read(std::string_view xml)
{
    // Exactly kMaxBytes is still accepted. The shift by 20 turns bytes into units of 1024 * 1024
    // for the message.
    if (xml.size() > kMaxBytes)
        return failure("GPX file too large: over " + std::to_string(kMaxBytes >> 20) + " MB");
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!parsed)
        return failure(std::string("not a GPX file: ") + parsed.description());
    const pugi::xml_node root = document.document_element();
    if (localName(root) != "gpx")
        return failure("not a GPX file: its root is not gpx");
    if (pointCount(root) > kMaxPoints)
        return failure("GPX file too large: over " + std::to_string(kMaxPoints) + " points");
    Reading reading;
    reading.gpx(root);
    // A member of a local object is not moved on return by itself; without std::move the whole
    // result would be copied.
    return std::move(reading.result);
}

GpxReader::Result GpxReader::readFile(const std::filesystem::path& path)
{
    std::error_code error;
    // The form with an error code reports a missing file through error and does not throw.
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return failure("cannot read " + path.string() + ": " + error.message());
    // Checked before the buffer is made, so that a huge file does not first claim its size in
    // memory.
    if (size > kMaxBytes)
        return failure("GPX file too large: over " + std::to_string(kMaxBytes >> 20) + " MB");
    std::ifstream in(path, std::ios::binary);
    std::string xml(size, '\0');
    // A file that has shrunk since its size was taken ends the read early and is reported as
    // unreadable; of one that has grown, only the first size bytes are read.
    if (!in.read(xml.data(), static_cast<std::streamsize>(size)))
        return failure("cannot read " + path.string());
    return read(xml);
}
