/*
 * Simulated time drives a DemoLocationSource, and the tests check the fixes and headings it hands
 * to its delegate. The fixture puts a manual run loop and a fixed date into the services and sets
 * a Collector as the delegate. A test then starts the updates, advances the loop and reads what
 * was collected. Because time moves by exact steps, the number of events can be checked exactly.
 */
#include "platform/ManualRunLoop.h"
#include "platform/demo/DemoLocationSource.h"
#include "platform/geodesy/MagneticDeclination.h"
#include "tests/support/ShippedData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace std::chrono;
using platform::DemoLocationSource;
using platform::MagneticDeclination;

namespace {

struct Collector : platform::LocationSourceDelegate {
    // The fix is copied, so the list stays good however briefly the pointer is valid.
    void locationUpdated(const platform::LocationFix* fix) override { fixes.push_back(*fix); }
    void headingUpdated(const platform::HeadingEvent& event) override { headings.push_back(event); }
    std::vector<platform::LocationFix> fixes;
    std::vector<platform::HeadingEvent> headings;
};

// Treats the ground as flat, which is good enough over a short walk. A degree of latitude counts
// as 111320 m and a degree of longitude as that times the cosine of the latitude: at 60 degrees,
// 0.001 degrees of longitude is about 55.7 m.
double metresBetween(double lat1, double lon1, double lat2, double lon2)
{
    const double north = (lat2 - lat1) * 111320;
    const double east = (lon2 - lon1) * 111320 * std::cos(lat1 * M_PI / 180);
    return std::hypot(north, east);
}

// The remainder brings the difference into -180 to 180 first, so 359 and 1 are 2 degrees apart,
// not 358.
double angleBetween(double a, double b) { return std::abs(std::remainder(a - b, 360.0)); }

class DemoLocationSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        services.mainLoop = &loop;
        // The magnetic field depends on the date, so the clock is fixed to the same day from which
        // the heading test works out its expected values.
        services.wallClock = [] { return sys_days(2026y / June / 1); };
        demo = std::make_unique<DemoLocationSource>(services, testsupport::shippedMagneticModel());
        demo->setDelegate(&collector);
    }
    // Members are destroyed in reverse order, which would take the collector before the source
    // that has it as delegate. Resetting the source here makes it go first.
    void TearDown() override { demo.reset(); }

    platform::ManualRunLoop loop;
    platform::Services services;
    std::unique_ptr<DemoLocationSource> demo;
    DemoLocationSource& source() { return *demo; }
    Collector collector;
};

}  // namespace

TEST_F(DemoLocationSourceTest, WalksRoundTheCentreOnceASecond)
{
    source().startUpdatingLocation();
    loop.advance(120s);
    // One fix for each second advanced; an extra one sent on starting would make 121.
    ASSERT_EQ(collector.fixes.size(), 120u);

    for (size_t i = 1; i < collector.fixes.size(); ++i) {
        const auto& before = collector.fixes[i - 1];
        const auto& fix = collector.fixes[i];
        SCOPED_TRACE(i);
        EXPECT_NEAR(metresBetween(DemoLocationSource::kCentreLatitude, DemoLocationSource::kCentreLongitude,
                                  fix.latitude, fix.longitude),
                    DemoLocationSource::kRadiusMetres, 0.5);
        EXPECT_GT(fix.speed, 1.0);
        EXPECT_LT(fix.speed, 2.0);
        // Fixes are one second apart, so the metres between two neighbours should equal the speed
        // in metres per second.
        EXPECT_NEAR(metresBetween(before.latitude, before.longitude, fix.latitude, fix.longitude), fix.speed, 0.4);
        // East goes first and north second, which gives a bearing clockwise from north: a step due
        // east gives 90. The result lies in -180 to 180, and angleBetween() makes it comparable
        // with the course whichever range that uses.
        const double moved = std::atan2((fix.longitude - before.longitude) * std::cos(fix.latitude * M_PI / 180),
                                        fix.latitude - before.latitude) *
                             180 / M_PI;
        EXPECT_LT(angleBetween(moved, fix.course), 2.0);
        EXPECT_NEAR(fix.altitude, 408, 5);
    }
}

TEST_F(DemoLocationSourceTest, AccuracyVariesWithAnOccasionalPoorFix)
{
    source().startUpdatingLocation();
    loop.advance(60s);
    const auto poor = std::count_if(collector.fixes.begin(), collector.fixes.end(),
                                    [](const auto& fix) { return fix.horizontalAccuracy > 50; });
    // Sixty seconds give about sixty fixes, so the poor ones may be one in ten at most, but there
    // has to be at least one.
    EXPECT_GE(poor, 1);
    EXPECT_LE(poor, 6);
    const auto [low, high] =
        std::minmax_element(collector.fixes.begin(), collector.fixes.end(),
                            [](const auto& a, const auto& b) { return a.horizontalAccuracy < b.horizontalAccuracy; });
    EXPECT_GT(low->horizontalAccuracy, 0);
    EXPECT_GT(high->horizontalAccuracy - low->horizontalAccuracy, 5);
}

TEST_F(DemoLocationSourceTest, HeadingsTenTimesASecondWithTheModelsDeclinationAndField)
{
    source().startUpdatingLocation();
    source().startUpdatingHeading();
    loop.advance(3s);
    ASSERT_EQ(collector.headings.size(), 30u);

    // The model is asked at the place of the last fix, so location updates have to run beside the
    // headings in this test.
    const auto& fix = collector.fixes.back();
    const double year = MagneticDeclination::decimalYear(sys_days(2026y / June / 1));
    const auto& model = testsupport::shippedMagneticModel();
    const double declination = model.degreesAt(fix.latitude, fix.longitude, fix.altitude, year);
    const auto field = model.fieldAt(fix.latitude, fix.longitude, fix.altitude, year);
    ASSERT_GT(declination, 2);  // Zurich, mid-2020s: some 3 degrees east
    ASSERT_LT(declination, 5);
    const auto& event = collector.headings.back();
    // The remainder covers a true heading that has passed north when the magnetic one has not: 1
    // minus 358 is -357, which becomes 3.
    EXPECT_NEAR(std::remainder(event.trueHeading - event.magneticHeading, 360.0), declination, 1e-9);
    // The model gives nanotesla, and dividing by 1000 gives microtesla. Only the lengths of the
    // two vectors are compared, so the direction of the event's axes does not matter.
    EXPECT_NEAR(std::hypot(event.x, event.y, event.z), std::hypot(field.north, field.east, field.down) / 1000, 1e-6);
    for (const auto& heading : collector.headings) {
        EXPECT_GE(heading.magneticHeading, 0);
        EXPECT_LT(heading.magneticHeading, 360);
        EXPECT_LT(angleBetween(heading.trueHeading, fix.course), 15);
    }
}

TEST_F(DemoLocationSourceTest, StoppedUpdatesDeliverNothing)
{
    source().startUpdatingLocation();
    source().startUpdatingHeading();
    // Starting twice must not double the rate: one second still gives 10 headings, not 20.
    source().startUpdatingHeading();
    loop.advance(1s);
    EXPECT_EQ(collector.headings.size(), 10u);
    source().stopUpdatingLocation();
    source().stopUpdatingHeading();
    loop.advance(5s);
    EXPECT_EQ(collector.fixes.size(), 1u);
    EXPECT_EQ(collector.headings.size(), 10u);
}

TEST_F(DemoLocationSourceTest, EverySourceOfTheProcessWalksTheSameWalk)
{
    source().startUpdatingLocation();
    // The second source starts half a second late. By 40.5 s the first has sent its fixes of
    // seconds 1 to 40, and the second has sent 40 as well, at 1.5 to 40.5. Fixes with the same
    // index are thus half a second apart, which at under 2 m/s is less than a metre.
    loop.advance(500ms);
    DemoLocationSource later(services, testsupport::shippedMagneticModel());
    Collector seen;
    later.setDelegate(&seen);
    later.startUpdatingLocation();
    loop.advance(40s);
    ASSERT_EQ(seen.fixes.size(), collector.fixes.size());
    for (size_t i = 0; i < seen.fixes.size(); ++i) {
        EXPECT_EQ(seen.fixes[i].horizontalAccuracy, collector.fixes[i].horizontalAccuracy);
        EXPECT_LT(metresBetween(seen.fixes[i].latitude, seen.fixes[i].longitude, collector.fixes[i].latitude,
                                collector.fixes[i].longitude),
                  1.0);
    }
}

TEST_F(DemoLocationSourceTest, HeadingsReferToTheEdgeTheOrientationNames)
{
    source().startUpdatingHeading();
    // The offset is what each code adds to the portrait heading. Codes 5 and 6 add nothing, just
    // like 1.
    const struct {
        int32_t code;
        double offset;
    } cases[] = {{1, 0}, {2, 180}, {3, 90}, {4, 270}, {5, 0}, {6, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The same instant of the walk, seen in portrait and in the code's hold.
        DemoLocationSource portrait(services, testsupport::shippedMagneticModel());
        Collector upright;
        portrait.setDelegate(&upright);
        portrait.startUpdatingHeading();
        source().setHeadingOrientation(c.code);
        // The fixture's source runs on through all the cases, so its earlier headings are dropped
        // to leave just the one from the next 100 ms.
        collector.headings.clear();
        loop.advance(100ms);
        ASSERT_EQ(collector.headings.size(), 1u);
        ASSERT_EQ(upright.headings.size(), 1u);
        // The sum may pass 360, as 300 + 90 does, while the source reports 30; angleBetween()
        // takes the two as equal. The last check of the loop makes sure that the magnetic heading
        // really was wrapped.
        EXPECT_NEAR(angleBetween(collector.headings[0].trueHeading, upright.headings[0].trueHeading + c.offset), 0,
                    1e-9);
        EXPECT_NEAR(angleBetween(collector.headings[0].magneticHeading, upright.headings[0].magneticHeading + c.offset),
                    0, 1e-9);
        EXPECT_LT(collector.headings[0].magneticHeading, 360);
    }
}
