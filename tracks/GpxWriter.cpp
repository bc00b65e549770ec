/*
 * Builds a GPX document as a pugixml tree in memory and returns it as UTF-8 text. write() makes
 * the root and passes it down to one function per kind of record, which append their elements in
 * place. Element order is the order of the append calls, so rearranging calls changes the file's
 * structure. Values that are missing or empty produce no element.
 */
#include "tracks/GpxWriter.h"

#include "tracks/GpxTime.h"

#include <pugixml.hpp>

#include <charconv>
#include <sstream>

namespace {

// Without a precision, to_chars gives the shortest digits that read back to the same double, and
// it ignores the locale, so the decimal mark is a point. The buffer has room for the extremes of
// fixed notation: over 300 digits before the point for the largest doubles, over 300 after it for
// the smallest.
std::string decimal(double value)
{
    // Fixed notation: xsd:decimal has no exponent.
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return {text, end};
}

// xml_node is a light handle, so the copy taken here still appends to the caller's document.
// pugixml escapes characters such as & and < when saving.
void addText(pugi::xml_node parent, const char* name, const std::string& text)
{
    if (!text.empty())
        parent.append_child(name).text().set(text.c_str());
}

void addExtensions(pugi::xml_node node, const TrackPoint& point)
{
    // Leaves before creating the element, so a point with none of the three gets no empty
    // extensions element.
    if (!point.accuracy && !point.speed && !point.course)
        return;
    pugi::xml_node extensions = node.append_child("extensions");
    const auto add = [&](const char* name, const std::optional<double>& value) {
        if (value)
            extensions.append_child(name).text().set(decimal(*value).c_str());
    };
    add("fc:accuracy", point.accuracy);
    add("fc:speed", point.speed);
    add("fc:course", point.course);
}

// A wpt, rtept or trkpt: the schema's order is ele, time, then name and
// description, then extensions.
pugi::xml_node addPoint(pugi::xml_node parent, const char* name, const TrackPoint& point)
{
    pugi::xml_node node = parent.append_child(name);
    node.append_attribute("lat").set_value(decimal(point.latitude).c_str());
    // The schema's longitudes end short of 180, which is -180.
    const double longitude = point.longitude >= 180 ? point.longitude - 360 : point.longitude;
    // A longitude of exactly 180 is written as -180, the same meridian; 179.5 stays as it is.
    node.append_attribute("lon").set_value(decimal(longitude).c_str());
    if (point.altitude)
        addText(node, "ele", decimal(*point.altitude));
    if (point.time)
        addText(node, "time", gpxTimeText(*point.time));
    // Returned so that the caller can put its own children between the time and the extensions,
    // which have to come last.
    return node;
}

void addWaypoint(pugi::xml_node gpx, const Waypoint& waypoint)
{
    // The name and description go in after addPoint's children and before the extensions; route
    // and track points have neither and go straight on to addExtensions.
    pugi::xml_node node = addPoint(gpx, "wpt", waypoint.point);
    addText(node, "name", waypoint.name);
    addText(node, "desc", waypoint.note);
    addExtensions(node, waypoint.point);
}

void addRoute(pugi::xml_node gpx, const Route& route)
{
    pugi::xml_node node = gpx.append_child("rte");
    addText(node, "name", route.name);
    for (const TrackPoint& point : route.points)
        addExtensions(addPoint(node, "rtept", point), point);
}

void addTrack(pugi::xml_node gpx, const Track& track)
{
    pugi::xml_node node = gpx.append_child("trk");
    addText(node, "name", track.name);
    for (const auto& segment : track.segments) {
        // Each segment keeps its own trkseg, even an empty one, so the breaks in the track survive
        // the export.
        pugi::xml_node seg = node.append_child("trkseg");
        for (const TrackPoint& point : segment)
            addExtensions(addPoint(seg, "trkpt", point), point);
    }
}

}  // namespace

std::string GpxWriter::write(const GpxData& data, std::string_view creator)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node gpx = document.append_child("gpx");
    gpx.append_attribute("version").set_value("1.1");
    // A string_view need not end in a null character, which set_value expects, hence the temporary
    // string; pugixml copies the text.
    gpx.append_attribute("creator").set_value(std::string(creator).c_str());
    gpx.append_attribute("xmlns").set_value("http://www.topografix.com/GPX/1/1");
    // Binds the fc prefix used in addExtensions. The two must change together, or the extension
    // elements would have an undeclared prefix.
    gpx.append_attribute("xmlns:fc").set_value(std::string(kExtensionNamespace).c_str());
    for (const Waypoint& waypoint : data.waypoints)
        addWaypoint(gpx, waypoint);
    for (const Route& route : data.routes)
        addRoute(gpx, route);
    for (const Track& track : data.tracks)
        addTrack(gpx, track);
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}
