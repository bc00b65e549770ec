#pragma once

#include "tracks/TrackRecords.h"

#include <string>
#include <string_view>

// Writes GPX 1.1: waypoints, routes and tracks, in the schema's order, with
// time and elevation where known; a point's accuracy, speed and course go
// in the app's own extension (kExtensionNamespace), which other programs
// pass over. Numbers are written in the shortest form that reads back
// exactly, so a file imported again gives the same points.
class GpxWriter {
public:
    static constexpr std::string_view kExtensionNamespace = "urn:fieldcompass:gpx:1";
    static std::string write(const GpxData& data, std::string_view creator);
};
