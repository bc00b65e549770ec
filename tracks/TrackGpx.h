#pragma once

#include "tracks/GpxReader.h"
#include "tracks/TrackRecords.h"
#include "tracks/TrackStore.h"

#include <cstddef>
#include <filesystem>
#include <string>

// Between the store and GPX files: a stored track with the waypoints marked
// on it, out; a file's tracks, routes and waypoints, in. Main run loop, as
// the store.
class TrackGpx {
public:
    TrackGpx() = delete;

    // The track (empty for no such track) and its waypoints.
    static GpxData exportTrack(const TrackStore& store, TrackStore::Id track);
    // The export written whole to `file`, on the disk before it bears the
    // name; false (and logged) when it cannot be written.
    static bool writeFile(const GpxData& data, const std::filesystem::path& file);

    struct Imported {
        std::size_t tracks = 0;  // routes come in as tracks of one segment
        std::size_t waypoints = 0;
        std::size_t skippedPoints = 0;
        std::string error;  // empty: read
    };
    // The file's content queued into the store, each track ended at its last
    // point's time. A track or route without a name takes `fallbackName`
    // (the file's), one without times `now`. Nothing is stored from a file
    // the reader refuses.
    static Imported importFile(TrackStore& store, const std::filesystem::path& file, TrackStore::Clock::time_point now);
    // "3 tracks, 12 waypoints imported; 2 points left out", or why nothing was.
    static std::string importMessage(const Imported& imported);
};
