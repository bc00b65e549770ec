/*
 * Compares the shipped magnetic model with reference values, then checks that an unusable file
 * leaves a model that says it is not loaded and answers zero. The last test covers the static
 * helpers that turn a date into a decimal year and bring an angle into 0 up to 360.
 */
#include "platform/geodesy/MagneticDeclination.h"
#include "tests/support/ShippedData.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using platform::MagneticDeclination;

namespace {

// NOAA's published WMM2025 test values: decimal year, height (km), latitude,
// longitude; X (north), Y (east), Z (down) in nT; declination in degrees.
struct TestValue {
    double year, heightKm, latitude, longitude, north, east, down, declination;
};

// The same six places appear for two years, so the model's change over time is tested along with
// its base values: at latitude 80 on the ground, the declination goes from 1.28 to 2.59.
const TestValue kTestValues[] = {
    {2025.0, 0, 80, 0, 6521.6, 145.9, 54791.5, 1.28},        {2025.0, 0, 0, 120, 39677.8, -109.6, -10580.2, -0.16},
    {2025.0, 0, -80, 240, 6117.5, 15751.9, -52022.5, 68.78}, {2025.0, 100, 80, 0, 6216.0, 92.4, 52598.8, 0.85},
    {2025.0, 100, 0, 120, 37688.6, -96.2, -10152.1, -0.15},  {2025.0, 100, -80, 240, 5907.6, 14780.3, -49540.7, 68.21},
    {2027.5, 0, 80, 0, 6500.8, 294.5, 54869.4, 2.59},        {2027.5, 0, 0, 120, 39701.6, -167.4, -10381.8, -0.24},
    {2027.5, 0, -80, 240, 6200.7, 15730.3, -51783.7, 68.49}, {2027.5, 100, 80, 0, 6196.7, 233.8, 52670.5, 2.16},
    {2027.5, 100, 0, 120, 37711.5, -148.7, -9969.8, -0.23},  {2027.5, 100, -80, 240, 5984.0, 14760.1, -49317.7, 67.93},
};

}  // namespace

TEST(MagneticDeclination, ShippedModelMatchesThePublishedTestValues)
{
    const MagneticDeclination& model = testsupport::shippedMagneticModel();
    // Without a loaded model every row below would fail, so the test stops here.
    ASSERT_TRUE(model.isLoaded());
    for (const TestValue& v : kTestValues) {
        SCOPED_TRACE(testing::Message() << v.year << " " << v.heightKm << " km " << v.latitude << " " << v.longitude);
        const auto field = model.fieldAt(v.latitude, v.longitude, v.heightKm * 1000, v.year);
        // The table is rounded to one decimal, which can be off by 0.05, so the tolerance is just
        // above that. The declination has two decimals, hence 0.006.
        EXPECT_NEAR(field.north, v.north, 0.06);
        EXPECT_NEAR(field.east, v.east, 0.06);
        EXPECT_NEAR(field.down, v.down, 0.06);
        EXPECT_NEAR(model.degreesAt(v.latitude, v.longitude, v.heightKm * 1000, v.year), v.declination, 0.006);
    }
}

TEST(MagneticDeclination, MissingOrMalformedFileGivesNoDeclination)
{
    const testsupport::TemporaryDirectory folder("wmm");
    const auto path = folder.path() / "bad.cof";
    // The header is followed by a record with a word where a number belongs. The stream is a
    // temporary, so the file is written out and closed before a model opens it.
    std::ofstream(path) << "    2025.0            WMM-2025     11/13/2024\n  1  0  -29351.8  garbage\n";
    for (const auto& file : {path, folder.path() / "missing.cof"}) {
        MagneticDeclination model(file);
        EXPECT_FALSE(model.isLoaded());
        // Zero is also a possible real declination; isLoaded() is what tells the two apart.
        EXPECT_EQ(model.degreesAt(47, 8, 0, 2026.0), 0);
    }
}

TEST(MagneticDeclination, DecimalYearAndHeadingWrap)
{
    using namespace std::chrono;
    EXPECT_DOUBLE_EQ(MagneticDeclination::decimalYear(sys_days(2025y / January / 1)), 2025.0);
    // 2 July is 182 days after 1 January in a year of 365, and the 12 hours make it 182.5, exactly
    // half.
    EXPECT_DOUBLE_EQ(MagneticDeclination::decimalYear(sys_days(2027y / July / 2) + 12h), 2027.5);
    EXPECT_DOUBLE_EQ(MagneticDeclination::normalizedDegrees(-10), 350);
    EXPECT_DOUBLE_EQ(MagneticDeclination::normalizedDegrees(725), 5);
    // Adding 360 to so small a negative number rounds to 360 itself, which is outside the range,
    // so it has to come out as 0.
    EXPECT_DOUBLE_EQ(MagneticDeclination::normalizedDegrees(-1e-15), 0);
}
