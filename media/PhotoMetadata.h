#pragma once

#include <chrono>
#include <optional>
#include <string>

// What a stamped photo records about where, when and which way it was
// taken. A value that is none (no fix, no heading) is left out of the photo.
struct PhotoMetadata {
    enum class DirectionReference { True, Magnetic };

    // Degrees, north and east positive.
    std::optional<double> latitude;
    std::optional<double> longitude;
    // Metres above sea level; negative below it.
    std::optional<double> altitude;
    // Degrees clockwise from north, as measured against `directionReference`.
    std::optional<double> imageDirection;
    DirectionReference directionReference = DirectionReference::True;
    // Radius of the fix's uncertainty in metres; a negative one means none.
    std::optional<double> horizontalAccuracy;
    // When the fix was taken, in UTC.
    std::optional<std::chrono::system_clock::time_point> gpsTime;
    // The wall-clock time of capture where the photo was taken.
    std::optional<std::chrono::local_seconds> captured;
    // UTF-8; empty for none. Only its first 8 KB are kept.
    std::string description;
};
