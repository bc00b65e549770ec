#pragma once

#include "tracks/TrackRecords.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Reads the waypoints, routes and tracks of a GPX file (1.0 or 1.1, with or
// without a namespace prefix), bounded: a file above kMaxBytes or with more
// than kMaxPoints points is refused whole; entities other than XML's own
// are never expanded and a DOCTYPE is passed over, so a file cannot grow in
// the reading. A point whose position is not a number in range is left
// out and counted; an unreadable time or elevation is left out of its point.
// Accuracy, speed and course are read from the extensions this app writes
// and from Garmin's TrackPointExtension.
class GpxReader {
public:
    static constexpr std::size_t kMaxBytes = 64 << 20;
    static constexpr std::size_t kMaxPoints = 1'000'000;

    struct Result {
        GpxData data;
        std::size_t skippedPoints = 0;
        std::string error;  // empty: read
    };

    static Result read(std::string_view xml);
    static Result readFile(const std::filesystem::path& path);
};
