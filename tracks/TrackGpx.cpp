/*
 * Carries tracks between the store and GPX files. On the way out, exportTrack gathers a track and
 * its waypoints and writeFile puts their text on disk through a staged file. On the way in,
 * importFile reads the whole file first and only then hands tracks, routes and waypoints to the
 * store, and importMessage words the outcome for the user. The helpers above the class's methods
 * find a track's start and end from its points' times.
 */
#include "tracks/TrackGpx.h"

#include "platform/DurableFile.h"
#include "platform/Log.h"
#include "tracks/GpxWriter.h"

#include <span>

namespace {

constexpr const char* kCreator = "fieldcompass";

// Only a count of one takes the singular: "1 track", "0 tracks", "2 tracks".
std::string counted(std::size_t count, const std::string& what)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// Goes by the order of the points, not by the earliest time, and passes over points without one.
std::optional<TrackStore::Clock::time_point> firstTime(const std::vector<std::vector<TrackPoint>>& segments)
{
    for (const auto& segment : segments)
        for (const TrackPoint& point : segment)
            if (point.time)
                return point.time;
    return std::nullopt;
}

// The mirror of firstTime: searches backwards from the last point of the last segment, so trailing
// points without a time do not hide an earlier one that has it.
std::optional<TrackStore::Clock::time_point> lastTime(const std::vector<std::vector<TrackPoint>>& segments)
{
    for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment)
        for (auto point = segment->rbegin(); point != segment->rend(); ++point)
            if (point->time)
                return point->time;
    return std::nullopt;
}

void store(TrackStore& store, const std::string& name, const std::vector<std::vector<TrackPoint>>& segments,
           TrackStore::Clock::time_point now)
{
    // Without a single time in the track, both start and end become `now`.
    const TrackStore::Clock::time_point start = firstTime(segments).value_or(now);
    const TrackStore::Id id = store.beginTrack(name, start);
    int number = 0;
    for (const auto& segment : segments) {
        for (const TrackPoint& point : segment)
            store.addPoint(id, number, point);
        // Counts empty segments too, so the numbers given to the store match the positions in
        // `segments`.
        ++number;
    }
    store.endTrack(id, lastTime(segments).value_or(start));
}

}  // namespace

GpxData TrackGpx::exportTrack(const TrackStore& store, TrackStore::Id track)
{
    GpxData data;
    Track stored = store.track(track);
    // Waypoints linked to no track, such as imported ones, have no value in `track` and so never
    // match.
    for (const TrackStore::StoredWaypoint& waypoint : store.waypoints())
        if (waypoint.track == track)
            data.waypoints.push_back(waypoint.waypoint);
    // A track with neither name nor segments is taken as not found and adds nothing, rather than
    // an empty trk.
    if (!stored.name.empty() || !stored.segments.empty())
        data.tracks.push_back(std::move(stored));
    return data;
}

bool TrackGpx::writeFile(const GpxData& data, const std::filesystem::path& file)
{
    const std::string text = GpxWriter::write(data, kCreator);
    // The span only points into `text`, which therefore has to live until the staged file has been
    // made.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // A bare file name such as "walk.gpx" has an empty parent path; "." then stands for the
    // current folder.
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code error;
    std::optional<platform::DurableFile> staged =
        platform::DurableFile::holding(folder, ".staged-", bytes, platform::DurableFile::Sync::ToDisk, error);
    if (staged)
        error = staged->publish(file, platform::DurableFile::Publish::Replacing);
    // `error` alone decides the result: it reports both the staging and, where that succeeded, the
    // publishing.
    if (!error)
        return true;
    platform::log("tracks: cannot write " + file.string() + ": " + error.message());
    return false;
}

TrackGpx::Imported TrackGpx::importFile(TrackStore& trackStore, const std::filesystem::path& file,
                                        TrackStore::Clock::time_point now)
{
    const GpxReader::Result read = GpxReader::readFile(file);
    Imported imported;
    imported.error = read.error;
    // Must come before the first call to the store, so that a refused file leaves nothing behind.
    if (!read.error.empty())
        return imported;
    imported.skippedPoints = read.skippedPoints;
    const std::string fallbackName = file.stem().string();
    const auto nameOf = [&](const std::string& name) { return name.empty() ? fallbackName : name; };
    for (const Track& track : read.data.tracks)
        store(trackStore, nameOf(track.name), track.segments, now);
    // The braces wrap the route's points into a list of one segment.
    for (const Route& route : read.data.routes)
        store(trackStore, nameOf(route.name), {route.points}, now);
    // Two tracks and one route are reported as 3 tracks.
    imported.tracks = read.data.tracks.size() + read.data.routes.size();
    // The waypoints go in with no track and no library item, even when the file holds a single
    // track.
    for (const Waypoint& waypoint : read.data.waypoints)
        trackStore.addWaypoint({0, std::nullopt, {}, waypoint});
    imported.waypoints = read.data.waypoints.size();
    return imported;
}

std::string TrackGpx::importMessage(const Imported& imported)
{
    if (!imported.error.empty())
        return "Nothing was imported: " + imported.error;
    std::string message =
        counted(imported.tracks, "track") + ", " + counted(imported.waypoints, "waypoint") + " imported";
    if (imported.skippedPoints > 0)
        message += "; " + counted(imported.skippedPoints, "point") + " left out";
    return message;
}
