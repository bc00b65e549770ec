#include "core/LocationProvider.h"
#include "platform/ManualRunLoop.h"
#include "platform/geodesy/GroundDistance.h"
#include "platform/gpsd/GpsdLocationSource.h"
#include "tests/core/FakeGpsd.h"
#include "tests/support/FakeSleepInhibitor.h"
#include "tests/support/FileText.h"
#include "tests/support/GpsFake.h"
#include "tests/support/ShippedData.h"
#include "tests/support/TemporaryDirectory.h"
#include "tracks/TrackRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono;

const sys_seconds kStart = sys_days{2007y / April / 8} + 9h + 53min;
// The log's last fix, its last RMC sentence: 2712.6404 S, 15303.1200 E.
constexpr double kLastLatitude = -(27 + 12.6404 / 60);
constexpr double kLastLongitude = 153 + 3.12 / 60;

// Counts the accepted fixes: registered before the recorder, it moves the
// recorder's clock a second a fix, as the receiver sent them.
struct FixClock : LocationListener {
    void updatedLocationInfoReceived(LocationInfo* info) override
    {
        ++fixes;
        last = info;
    }
    int fixes = 0;
    const LocationInfo* last = nullptr;
};

}  // namespace

// The Haicom log through gpsd and the provider: fixes 20 m accurate and
// more, while the receiver moves less than that in all, so that every fix of a
// segment merges into its first; the pause splits the walk in two. Its GPS
// altitude, some 10 m down over a minute with a vertical error of 50 m and
// more, counts as no climb.
TEST(TrackRecorderGpsdTest, RecordsTheLoggedWalkMergedAndPausedWithASaneClimb)
{
    if (!testsupport::onPath("gpsfake") || !testsupport::onPath("gpsd"))
        GTEST_SKIP() << "gpsd and gpsfake are not installed (Debian packages gpsd, gpsd-clients)";
    platform::ManualRunLoop loop;
    platform::Services services;
    services.mainLoop = &loop;
    platform::GpsdDaemons daemons{services, testsupport::shippedMagneticModel()};
    const std::string port = unusedLoopbackPort();
    testsupport::GpsFake gpsfake(testsupport::fixturePath("nmea", "haicom-305N.log"), port);
    ASSERT_TRUE(gpsfake.listens()) << "gpsd under gpsfake did not start listening";
    services.locationSources = [&] {
        return std::make_unique<platform::GpsdLocationSource>(daemons.connection("127.0.0.1", port));
    };

    testsupport::TemporaryDirectory folder;
    TrackStore store(folder.path() / "tracks.sqlite", loop, nullptr);
    testsupport::FakeSleepInhibitor inhibitor;
    FixClock clock;
    TrackRecorder recorder(
        store, loop, [&] { return kStart + seconds{clock.fixes}; }, inhibitor, platform::groundDistance);
    LocationProvider provider(services, std::make_shared<AccuracyFilter>());
    provider.registerForLocationUpdate(&clock);
    provider.registerForLocationUpdate(&recorder);
    provider.start();
    recorder.start("Haicom");

    const auto accepted = [&](int count) { return loop.runUntil([&] { return clock.fixes >= count; }, 40s); };
    ASSERT_TRUE(accepted(15));
    recorder.pause();
    const int pausedAt = clock.fixes;
    ASSERT_TRUE(accepted(pausedAt + 5));
    recorder.resume();
    ASSERT_TRUE(loop.runUntil(
        [&] {
            return clock.last && std::abs(clock.last->latitude() - kLastLatitude) < 1e-6 &&
                   std::abs(clock.last->longitude() - kLastLongitude) < 1e-6;
        },
        40s))
        << "the log's last position never arrived";
    recorder.stop();
    provider.deregisterFromLocationUpdate(&recorder);

    store.flush();
    const Track track = store.track(store.tracks().front().id);
    ASSERT_EQ(track.segments.size(), 2u);
    EXPECT_EQ(track.segments[0].size(), 1u);
    EXPECT_EQ(track.segments[1].size(), 1u);
    EXPECT_EQ(track.segments[0][0].time, kStart + seconds{1});
    EXPECT_EQ(track.segments[1][0].time, kStart + seconds{pausedAt + 6});
    for (const std::vector<TrackPoint>& segment : track.segments) {
        EXPECT_NEAR(segment[0].latitude, kLastLatitude, 3e-4);
        EXPECT_NEAR(segment[0].longitude, kLastLongitude, 3e-4);
        EXPECT_LE(segment[0].accuracy, 50);
    }
    const TrackRecorder::Figures figures = recorder.figures();
    EXPECT_EQ(figures.length, 0);
    EXPECT_LT(figures.ascent + figures.descent, 1);
    EXPECT_EQ(inhibitor.calls.size(), 4u);
}
