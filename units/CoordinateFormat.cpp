/*
 * Writes angles as coordinate texts and directions as compass points. latitudeText and
 * longitudeText pick a notation by its code; both forms with seconds share degreesMinutesSeconds
 * and differ only in their hemisphere letters. The forms with minutes return an empty text for 0
 * and for values that are not finite, a test decimalDegrees does not make.
 */
#include "units/CoordinateFormat.h"

#include "units/DecimalText.h"
#include "units/PrintfFormat.h"

#include <cmath>

namespace {

const char* const degreeSign = "\u00B0";
const char* const combiningRing = "\u030A";

// "%d" of a whole number of degrees, without the undefined conversion of
// values beyond the integer range.
std::string wholeDegrees(double whole)
{
    // The bound lies just under the int64_t limit of about 9.22e18. NaN fails the comparison as
    // well and is left to PrintfFormat.
    if (std::fabs(whole) < 9.0e18) {
        return std::to_string(static_cast<int64_t>(whole));
    }
    return PrintfFormat::fixed(whole, 0);
}

std::string degreesMinutesSeconds(double degrees, const char* positive, const char* negative)
{
    if (degrees == 0 || !std::isfinite(degrees)) {
        return "";
    }
    // The sign is dropped here and shown only by the letter. For -33.515625 the steps give 33
    // degrees, 30.9375 minutes and 56.25 seconds, written as 33, 30 and 56 with the negative
    // letter.
    const double angle = std::fabs(degrees);
    const double whole = std::trunc(angle);
    const double minutes = (angle - whole) * 60;
    const double wholeMinutes = std::trunc(minutes);
    const double seconds = std::trunc((minutes - wholeMinutes) * 60);
    return wholeDegrees(whole) + " " + combiningRing + wholeDegrees(wholeMinutes) + "'" + wholeDegrees(seconds) +
           "'' " + (degrees < 0 ? negative : positive);
}

}  // namespace

std::string CoordinateFormat::convertCoordinatestoDMM(double degrees)
{
    if (degrees == 0 || !std::isfinite(degrees)) {
        return "";
    }
    const double whole = std::trunc(degrees);
    // The whole degrees carry the sign, so the minutes are made positive: -2.25 gives -2 and 15.
    const float minutes = static_cast<float>(std::fabs(degrees - whole) * 60);
    return wholeDegrees(whole) + degreeSign + DecimalText::roundedUp(minutes, 3) + "'";
}

std::string CoordinateFormat::convertLatitudeToDMS(double degrees) { return degreesMinutesSeconds(degrees, "N", "S"); }

std::string CoordinateFormat::convertLongitudeToDMS(double degrees) { return degreesMinutesSeconds(degrees, "E", "W"); }

std::string CoordinateFormat::convertDegreeToGeoDirection(double degrees)
{
    struct Sector {
        double from;
        double to;
        const char* text;
    };
    // Not of equal width: SE spans 55 values, S only 35.
    static constexpr Sector sectors[] = {
        {23, 67, "NE"},   {68, 112, "E"},  {113, 167, "SE"}, {168, 202, "S"},
        {203, 247, "SW"}, {248, 293, "W"}, {294, 337, "NW"},
    };
    // The sectors have whole bounds with gaps between them, so the fraction must go first: 67.5
    // becomes 67 and is "NE", where untruncated it would match no sector.
    const double whole = std::trunc(degrees);
    for (const Sector& sector : sectors) {
        if (whole >= sector.from && whole <= sector.to) {
            return sector.text;
        }
    }
    // North lies on both sides of 0, from 338 up and from 22 down, so it is what remains when no
    // sector matches. Values outside the circle end here too.
    return "N";
}

std::string CoordinateFormat::decimalDegrees(double degrees) { return PrintfFormat::fixed(degrees, 6) + degreeSign; }

std::string CoordinateFormat::latitudeText(int32_t cordType, double latitude)
{
    switch (cordType) {
    case 0:
        return convertLatitudeToDMS(latitude);
    case 1:
        return decimalDegrees(latitude);
    default:
        return convertCoordinatestoDMM(latitude);
    }
}

std::string CoordinateFormat::longitudeText(int32_t cordType, double longitude)
{
    switch (cordType) {
    case 0:
        return convertLongitudeToDMS(longitude);
    case 1:
        return decimalDegrees(longitude);
    default:
        return convertCoordinatestoDMM(longitude);
    }
}
