/*
 * Pins the exact texts that coordinate, distance and printf-style number formatting give, mostly
 * through tables of inputs and expected texts. Where a text depends on the locale, the test first
 * builds a DeviceScope, which sets the device locale and zone until it goes out of scope. The
 * loops stream the input into the failure message, because the rows of a table share one check and
 * could not be told apart otherwise.
 */
#include "tests/units/DeviceScope.h"
#include "units/CoordinateFormat.h"
#include "units/DistanceText.h"
#include "units/PrintfFormat.h"
#include "units/UnitConverter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The unnamed namespace matters for this name: at global scope it could clash with the C library's
// function nan, which <cmath> may declare there.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The degrees, a blank carrying U+030A COMBINING RING ABOVE, minutes and seconds.
std::string dms(const char* degrees, const char* rest) { return std::string(degrees) + " \xCC\x8A" + rest; }

TEST(CoordinateFormat, DecimalMinutes)
{
    DeviceScope device("en_US", "UTC");
    // The minutes are the fraction times 60: 47.3769 leaves 0.3769 * 60 = 22.614. For 2.000001
    // that is 0.00006, which still shows as 0.001, and 11 - 3e-6 leaves 59.99982, which goes up to
    // 60 while the degrees stay at 10. Zero, NaN and the infinities give empty text.
    const std::pair<double, const char*> cases[] = {
        {2.25, "2°15'"},
        {-2.25, "-2°15'"},
        {10.5, "10°30'"},
        {0, ""},
        {-0.0, ""},
        // Between -1 and 0 the sign is lost.
        {-0.5, "0°30'"},
        {0.5, "0°30'"},
        // Within half a thousandth below 60 minutes: no carry into the degrees.
        {11 - 3e-6, "10°60'"},
        {-11 + 3e-6, "-10°60'"},
        // Away from zero at the third digit, on the value's shortest form.
        {2.000001, "2°0.001'"},
        {47.3769, "47°22.614'"},
        {8.5417, "8°32.502'"},
        {2.01, "2°0.6'"},
        {-179.99998, "-179°59.999'"},
        {1e20, "100000000000000000000°0'"},
        {nan, ""},
        {infinity, ""},
        {-infinity, ""},
    };
    for (const auto& [degrees, text] : cases) {
        EXPECT_EQ(CoordinateFormat::convertCoordinatestoDMM(degrees), text) << degrees;
    }
}

TEST(CoordinateFormat, DecimalMinutesUseTheDeviceDecimalSeparator)
{
    DeviceScope device("fr_FR", "Europe/Paris");
    // 0.2625 * 60 = 15.75 minutes, written with the French comma.
    EXPECT_EQ(CoordinateFormat::convertCoordinatestoDMM(2.2625), "2°15,75'");
    EXPECT_EQ(CoordinateFormat::convertCoordinatestoDMM(-47.3769), "-47°22,614'");
    EXPECT_EQ(DistanceText::stringDistance(1.5), "1,5");
    // The decimal degrees are printf's and keep their point.
    EXPECT_EQ(CoordinateFormat::latitudeText(1, 2.2625), "2.262500°");
    {
        DeviceScope english("en_US", "Europe/Paris");
        EXPECT_EQ(CoordinateFormat::convertCoordinatestoDMM(2.2625), "2°15.75'");
    }
    // The inner scope has ended, so the comma must be back; a separator remembered from the
    // English call would fail here.
    EXPECT_EQ(CoordinateFormat::convertCoordinatestoDMM(2.2625), "2°15,75'");
}

// Seconds are cut, not rounded: 47.3769 gives 22.614 minutes, and 0.614 * 60 = 36.84 seconds show
// as 36. The sign survives only as the letter, so -0.0001, about 0.36 seconds, is all zeros but
// still W.
TEST(CoordinateFormat, DegreesMinutesSecondsTruncateAndCarryNoSign)
{
    struct Case {
        std::string (*convert)(double);
        double degrees;
        std::string text;
    };
    // Deducing the pointer type with auto works only while the function has no overloads.
    const auto latitude = CoordinateFormat::convertLatitudeToDMS;
    const auto longitude = CoordinateFormat::convertLongitudeToDMS;
    const Case cases[] = {
        {latitude, 2.75, dms("2", "45'0'' N")},
        {longitude, -2.25, dms("2", "15'0'' W")},
        {latitude, -1.5, dms("1", "30'0'' S")},
        {longitude, 1.5, dms("1", "30'0'' E")},
        {latitude, 11 - 3e-9, dms("10", "59'59'' N")},
        {latitude, 47.3769, dms("47", "22'36'' N")},
        {longitude, 8.5417, dms("8", "32'30'' E")},
        {longitude, -0.0001, dms("0", "0'0'' W")},
        {latitude, 0, ""},
        {longitude, -0.0, ""},
        {latitude, nan, ""},
        {longitude, -infinity, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.convert(c.degrees), c.text) << c.degrees;
    }
}

TEST(CoordinateFormat, GeoDirectionSectorsAreUneven)
{
    // SE runs from 113 up to 168, 55 degrees, and S only from there up to 203, 35 degrees. Values
    // outside the circle are not wrapped: -90 gives N rather than W, and NaN ends at N too.
    const std::pair<double, const char*> cases[] = {
        {0, "N"},    {22.9, "N"},   {23, "NE"},      {67.9, "NE"}, {68, "E"},    {112.9, "E"}, {113, "SE"},
        {167, "SE"}, {167.9, "SE"}, {168, "S"},      {202.9, "S"}, {203, "SW"},  {247, "SW"},  {248, "W"},
        {293, "W"},  {294, "NW"},   {337.9, "NW"},   {338, "N"},   {359.9, "N"}, {400, "N"},   {-0.5, "N"},
        {-90, "N"},  {nan, "N"},    {infinity, "N"}, {1e300, "N"},
    };
    for (const auto& [degrees, text] : cases) {
        EXPECT_EQ(CoordinateFormat::convertDegreeToGeoDirection(degrees), text) << degrees;
    }
}

TEST(CoordinateFormat, CordTypeSelectsTheNotation)
{
    DeviceScope device("en_US", "UTC");
    const double latitude = 47.3769;
    const double longitude = -8.5417;
    EXPECT_EQ(CoordinateFormat::latitudeText(0, latitude), CoordinateFormat::convertLatitudeToDMS(latitude));
    EXPECT_EQ(CoordinateFormat::longitudeText(0, longitude), CoordinateFormat::convertLongitudeToDMS(longitude));
    EXPECT_EQ(CoordinateFormat::latitudeText(1, latitude), "47.376900°");
    EXPECT_EQ(CoordinateFormat::longitudeText(1, longitude), "-8.541700°");
    // Decimal degrees write zero out, whereas the two converter functions give empty text for it.
    EXPECT_EQ(CoordinateFormat::latitudeText(1, 0), "0.000000°");
    // A code other than 0 and 1, negative ones included, falls back to decimal minutes.
    for (int32_t other : {2, -1, 99}) {
        EXPECT_EQ(CoordinateFormat::latitudeText(other, latitude), "47°22.614'");
        EXPECT_EQ(CoordinateFormat::longitudeText(other, longitude), "-8°32.502'");
    }
}

TEST(DistanceText, TwoFractionDigitsRoundedUp)
{
    DeviceScope device("en_US", "UTC");
    // Rounding goes away from zero, so 1.2428 gives 1.25 and -1.2428 gives -1.25, but 1.24 must
    // not climb although a double holds it only approximately. Trailing zeros are dropped and
    // thousands are not grouped. A finite value as large as 1e300 shows as infinity.
    const std::pair<double, const char*> cases[] = {
        {UnitConverter::meterToMiles(2000), "1.25"},  // 1.2428
        {UnitConverter::meterToKm(1500), "1.5"},
        {3, "3"},
        {1.001, "1.01"},
        {0.999, "1"},
        {1.24, "1.24"},
        {0, "0"},
        {-1.2428, "-1.25"},
        {1234567.8, "1234567.8"},
        {nan, "NaN"},
        {infinity, "∞"},
        {1e300, "∞"},
        {-1e300, "-∞"},
    };
    for (const auto& [distance, text] : cases) {
        EXPECT_EQ(DistanceText::stringDistance(distance), text) << distance;
    }
}

TEST(PrintfFormat, FixedMatchesCPrintf)
{
    // 0.5, 1.5, 2.5 and 99.5 are exact in binary and therefore true ties at precision 0. The
    // expected text comes from the platform's own snprintf, so ties, signed zeros and the spelling
    // of NaN follow it.
    const double values[] = {0,
                             -0.0,
                             0.5,
                             1.5,
                             2.5,
                             -2.5,
                             0.125,
                             0.375,
                             2.675,
                             99.6,
                             99.5,
                             1e-7,
                             -1e-7,
                             47.3769,
                             -8.5417,
                             1e20,
                             123456789.123456789,
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_MIN,
                             nan,
                             -nan,
                             infinity,
                             -infinity};
    for (double value : values) {
        for (int precision : {0, 1, 6}) {
            // DBL_MAX has 309 digits before the point; with a sign, the point, six decimals and
            // the terminator that makes 318 characters, which fit.
            char expected[400];
            std::snprintf(expected, sizeof expected, "%.*f", precision, value);
            EXPECT_EQ(PrintfFormat::fixed(value, precision), expected) << value << " " << precision;
        }
    }
}

}  // namespace
