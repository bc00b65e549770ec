/*
 * Hand-built property maps go into platform::geoClueReading, and the tests check the fix that
 * comes back, or that nothing comes back when latitude or longitude cannot be used. The local
 * location() makes a complete map, and most cases then replace or remove a single property, so
 * that a failure points at that property. No bus takes part.
 */
#include "platform/geoclue/GeoClueReading.h"
#include "tests/support/FakeGeoClue.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using testsupport::FakeGeoClue;

namespace {

// This is the lowest finite double. A check that the altitude is finite would let it through, so
// it takes a range check or a comparison to catch it.
constexpr double kUnknownAltitude = -1.7976931348623157e308;

// A structure made here cannot be read back, as one from the bus can: the
// timestamp is read in GeoClueClientTest.
QVariantMap location(double latitude, double longitude, double accuracy, double altitude, double speed, double heading)
{
    QVariantMap properties = FakeGeoClue::location(latitude, longitude, accuracy, altitude, speed, heading, 0);
    properties.remove(QStringLiteral("Timestamp"));
    return properties;
}

}  // namespace

TEST(GeoClueReading, TakesEveryField)
{
    const auto reading = platform::geoClueReading(location(46.5, 7.25, 12, 1840, 1.5, 270));
    ASSERT_TRUE(reading);
    // These inputs are exact in binary, so plain equality holds as long as the values are passed
    // on without arithmetic.
    EXPECT_EQ(reading->fix.latitude, 46.5);
    EXPECT_EQ(reading->fix.longitude, 7.25);
    EXPECT_EQ(reading->fix.horizontalAccuracy, 12);
    EXPECT_EQ(reading->fix.altitude, 1840);
    EXPECT_EQ(reading->fix.speed, 1.5);
    EXPECT_EQ(reading->fix.course, 270);
}

// GeoClue's markers and anything out of range or of another type are the
// fix's own unknowns; without a place there is no reading at all.
TEST(GeoClueReading, UnknownsAndNonsenseReadAsTheFixsUnknowns)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string what;
        QVariantMap properties;
        bool located;
        double accuracy, altitude, speed, course;
    };
    // The QVariant keeps the type it was made with, so a case can give the right number in the
    // wrong type: 12 as an int instead of 12.0.
    auto with = [](const char* name, const QVariant& value) {
        QVariantMap properties = location(46.5, 7.25, 12, 1840, 1.5, 90);
        properties[QLatin1String(name)] = value;
        return properties;
    };
    auto without = [](const char* name) {
        QVariantMap properties = location(46.5, 7.25, 12, 1840, 1.5, 90);
        properties.remove(QLatin1String(name));
        return properties;
    };
    for (const Case& c : {
             // The numbers after the flag are the expected accuracy, altitude, speed and course.
             // An unknown altitude reads as 0, the other three as -1. A heading of 360 becomes 0,
             // but 361 is rejected, not wrapped to 1. Where the flag is false the zeros are only
             // filler, as nothing compares them.
             Case{"GeoClue's markers", location(46.5, 7.25, 12, kUnknownAltitude, -1, -1), true, 12, 0, -1, -1},
             Case{"a whole turn is north", with("Heading", 360.0), true, 12, 1840, 1.5, 0},
             Case{"heading past a turn", with("Heading", 361.0), true, 12, 1840, 1.5, -1},
             Case{"no accuracy", without("Accuracy"), true, -1, 1840, 1.5, 90},
             Case{"accuracy not a number", with("Accuracy", nan), true, -1, 1840, 1.5, 90},
             Case{"accuracy of another type", with("Accuracy", 12), true, -1, 1840, 1.5, 90},
             Case{"infinite speed", with("Speed", std::numeric_limits<double>::infinity()), true, 12, 1840, -1, 90},
             Case{"altitude in space", with("Altitude", 4e5), true, 12, 0, 1.5, 90},
             Case{"latitude past the pole", with("Latitude", 90.5), false, 0, 0, 0, 0},
             Case{"no longitude", without("Longitude"), false, 0, 0, 0, 0},
             Case{"longitude as text", with("Longitude", QStringLiteral("7.25")), false, 0, 0, 0, 0},
         }) {
        SCOPED_TRACE(c.what);
        const auto reading = platform::geoClueReading(c.properties);
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the EXPECTs
        // below let the loop go on.
        ASSERT_EQ(reading.has_value(), c.located);
        if (!reading)
            continue;
        EXPECT_EQ(reading->fix.horizontalAccuracy, c.accuracy);
        EXPECT_EQ(reading->fix.altitude, c.altitude);
        EXPECT_EQ(reading->fix.speed, c.speed);
        EXPECT_EQ(reading->fix.course, c.course);
    }
}

TEST(GeoClueReading, ATimestampOfAnotherShapeIsNoTime)
{
    QVariantMap properties = location(46.5, 7.25, 12, 0, 0, 0);
    // A bare integer stands where a structure belongs. It costs only the time, which stays zero;
    // the reading itself survives.
    properties[QStringLiteral("Timestamp")] = quint64(5);
    const auto reading = platform::geoClueReading(properties);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->time.count(), 0);
}
