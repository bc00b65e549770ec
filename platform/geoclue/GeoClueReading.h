#pragma once

#include "platform/LocationSource.h"

#include <QVariantMap>

#include <chrono>
#include <optional>

namespace platform {

// One position as GeoClue's Location object holds it.
struct GeoClueReading {
    LocationFix fix;
    // When the position was found, since the epoch; 0 where not said.
    std::chrono::microseconds time{0};
};

// The reading in the properties of org.freedesktop.GeoClue2.Location, as
// GetAll gives them. GeoClue's markers of unknown values (-1 for speed and
// heading, the lowest double for altitude), a value of another type and one
// out of range read as the fix's own unknowns: speed and course -1, altitude
// 0 (as gpsd's), accuracy -1. None without a latitude and longitude in range.
std::optional<GeoClueReading> geoClueReading(const QVariantMap& properties);

}  // namespace platform
