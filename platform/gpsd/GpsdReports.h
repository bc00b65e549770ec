#pragma once

#include "platform/LocationSource.h"

struct gps_fix_t;

namespace platform {

// What one line from gpsd holds; only whole JSON objects with a class are
// reports.
enum class GpsdReportKind { Unreadable, Position, Attitude, Other };
GpsdReportKind gpsdReportKind(const char* line);

// The fix of a position report as libgps unpacked it. Values out of range
// read as unknown (-1, or no place at all).
LocationFix gpsdFix(const gps_fix_t& tpv);

// The report has a place: a 2D fix or better, with coordinates in range.
bool gpsdLocated(const gps_fix_t& tpv);

// Finite and within [low, high].
bool gpsdInRange(double value, double low, double high);

}  // namespace platform
