#pragma once

#include <cstdint>
#include <string>

// Coordinate and direction texts of the read-outs and the photo stamp.
class CoordinateFormat {
public:
    CoordinateFormat() = delete;

    // Degrees and decimal minutes, "2°15'", "-2°15'"; angles between -1 and 0
    // lose their sign. 0, NaN and infinities give "".
    static std::string convertCoordinatestoDMM(double degrees);
    // Degrees, minutes and seconds, truncated, with a hemisphere letter:
    // "2 ̊45'0'' N" (a blank carrying a combining ring). 0, NaN and
    // infinities give "".
    static std::string convertLatitudeToDMS(double degrees);
    static std::string convertLongitudeToDMS(double degrees);
    // One of the eight compass points of a direction truncated to whole
    // degrees; NaN gives "N".
    static std::string convertDegreeToGeoDirection(double degrees);

    // "%f°": six decimals and the degree sign.
    static std::string decimalDegrees(double degrees);

    // The notation a coordinate format code selects: 0 degrees, minutes and
    // seconds, 1 decimal degrees, any other value decimal minutes.
    static std::string latitudeText(int32_t cordType, double latitude);
    static std::string longitudeText(int32_t cordType, double longitude);
};
