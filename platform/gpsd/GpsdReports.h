#pragma once

#include "platform/LocationSource.h"

#include <optional>
#include <string_view>
#include <variant>

namespace platform {

// gpsd's JSON is read here rather than by libgps, whose unpacking never
// returns on some well-formed lines (a first key of 31 characters or more).
// Only a whole JSON object with a class is a report. A field that is
// missing, of another type or out of range reads as unknown.

// A position report (TPV).
struct GpsdPosition {
    // Unknown values are the fix's own sentinels (-1, or no place at all).
    LocationFix fix;
    // A 2D fix or better, with coordinates in range.
    bool located = false;
    // gpsd's magnetic variation, degrees east.
    std::optional<double> magneticVariation;
};

// An attitude report (ATT).
struct GpsdAttitude {
    // Degrees from true north, within [0, 360].
    std::optional<double> heading;
    // Raw geomagnetic components; 0 where not reported.
    double magneticX = 0, magneticY = 0, magneticZ = 0;
};

struct GpsdUnreadable {};
// A report of another class (VERSION, DEVICES, SKY, ...).
struct GpsdOtherReport {};

using GpsdReport = std::variant<GpsdUnreadable, GpsdPosition, GpsdAttitude, GpsdOtherReport>;

// What one line from gpsd (without its line end) holds.
GpsdReport gpsdReport(std::string_view line);

}  // namespace platform
