/*
 * Replays recorded NMEA logs through a real gpsd run by gpsfake and checks what a LocationProvider
 * hands its listener at the far end. The fixture starts daemon and provider on an unused loopback
 * port, in the order the test needs, and the test turns the main loop until the awaited callbacks
 * are recorded. Results are judged against the log, parsed here a second time without gpsd, or
 * against fixed strings. If gpsd or gpsfake is not on the path, the tests are skipped.
 */
#include "core/LocationProvider.h"
#include "platform/ManualRunLoop.h"
#include "platform/gpsd/GpsdLocationSource.h"
#include "tests/core/FakeGpsd.h"
#include "tests/core/RecordingListener.h"
#include "tests/support/FileText.h"
#include "tests/support/GpsFake.h"
#include "tests/support/ShippedData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::GpsFake;
using testsupport::onPath;

// NMEA packs degrees and minutes into one number: 4730.5 is 47 degrees and 30.5 minutes, so 47 +
// 30.5 / 60 = 47.508333. The value must not be empty, since std::stod throws on that.
double nmeaDegrees(const std::string& value, const std::string& hemisphere)
{
    const double raw = std::stod(value);
    const double degrees = std::floor(raw / 100) + std::fmod(raw, 100) / 60;
    return hemisphere == "S" || hemisphere == "W" ? -degrees : degrees;
}

// What the receiver put in its log, for comparison with what arrives.
struct LoggedTrack {
    std::vector<std::pair<double, double>> positions;
    std::vector<double> speeds, courses, altitudes;

    explicit LoggedTrack(const std::string& file)
    {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> f;
            // Cutting at the asterisk keeps the checksum out of the last field; a line without one
            // stays whole. Empty fields between commas are kept, so field numbers stay fixed.
            std::stringstream fields(line.substr(0, line.find('*')));
            for (std::string field; std::getline(fields, field, ',');)
                f.push_back(field);
            const bool rmc = f.size() > 8 && f[0] == "$GPRMC";
            const bool gga = f.size() > 9 && f[0] == "$GPGGA";
            // Latitude, hemisphere, longitude and hemisphere start at field 3 in RMC and at field
            // 2 in GGA. Other sentences get 2 as well, but the next condition stops before
            // indexing them.
            const size_t at = rmc ? 3 : 2;
            if ((rmc || gga) && !f[at].empty() && !f[at + 2].empty())
                positions.emplace_back(nmeaDegrees(f[at], f[at + 1]), nmeaDegrees(f[at + 2], f[at + 3]));
            // RMC gives knots and the records carry metres per second: 10 knots are stored as
            // 5.1444444.
            if (rmc && !f[7].empty())
                speeds.push_back(std::stod(f[7]) * 0.51444444);
            if (rmc && !f[8].empty())
                courses.push_back(std::stod(f[8]));
            if (gga && !f[9].empty())
                altitudes.push_back(std::stod(f[9]));
        }
    }

    // Accepts a match anywhere in the log, not just at the moment of the record being checked.
    static bool has(const std::vector<double>& values, double value, double tolerance)
    {
        for (double v : values)
            if (std::abs(v - value) <= tolerance)
                return true;
        return false;
    }
    bool hasPosition(double latitude, double longitude) const
    {
        for (const auto& [lat, lon] : positions)
            if (std::abs(lat - latitude) < 1e-6 && std::abs(lon - longitude) < 1e-6)
                return true;
        return false;
    }
};

class GpsdIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onPath("gpsfake") || !onPath("gpsd"))
            GTEST_SKIP() << "gpsd and gpsfake are not installed (Debian packages gpsd, gpsd-clients)";
        services.mainLoop = &loop;
    }
    // The provider was given a pointer to listener, which is declared later and so destroyed
    // earlier. Dropping the provider here ends its use while listener and loop still exist; after
    // a skipped SetUp it is null and nothing happens.
    void TearDown() override { provider.reset(); }

    // Starts gpsfake on the log and a provider on it, once gpsd listens.
    void replay(const std::string& log)
    {
        port = unusedLoopbackPort();
        startGpsfake(log);
        startProvider();
    }
    void startGpsfake(const std::string& log)
    {
        gpsfake = std::make_unique<GpsFake>(log, port);
        ASSERT_TRUE(gpsfake->listens()) << "gpsd under gpsfake did not start listening";
    }
    void startProvider()
    {
        // The lambda reads port when a source is asked for, so port must be set before
        // startProvider. The listener registers before start so that the first callbacks are
        // recorded too.
        services.locationSources = [this] {
            return std::make_unique<platform::GpsdLocationSource>(daemons.connection("127.0.0.1", port));
        };
        provider = std::make_unique<LocationProvider>(services, std::make_shared<AccuracyFilter>());
        provider->registerForLocationUpdate(&listener);
        provider->start();
        ASSERT_TRUE(provider->isActive());
    }

    platform::ManualRunLoop loop;
    platform::Services services;
    platform::GpsdDaemons daemons{services, testsupport::shippedMagneticModel()};
    std::string port;
    std::unique_ptr<GpsFake> gpsfake;
    std::unique_ptr<LocationProvider> provider;
    RecordingListener listener;
};

std::string fixture(const char* name) { return testsupport::fixturePath("nmea", name); }

}  // namespace

// A walk with a poor start (HDOP 21, then 7.5), a short good spell, one more
// poor fix, and then good fixes to the end.
TEST_F(GpsdIntegrationTest, WalkFromTheLogPassesTheFilter)
{
    const LoggedTrack track(fixture("haicom-305N.log"));
    // Also guards the back() calls below, which need a list that is not empty.
    ASSERT_GT(track.positions.size(), 50u);
    replay(fixture("haicom-305N.log"));
    const double lastLatitude = track.positions.back().first;
    const double lastLongitude = track.positions.back().second;
    ASSERT_TRUE(loop.runUntil(
        [&] {
            const LocationInfo* info = listener.lastLocation;
            return info && std::abs(info->latitude() - lastLatitude) < 1e-6 &&
                   std::abs(info->longitude() - lastLongitude) < 1e-6;
        },
        std::chrono::seconds(40)))
        << "the log's last position never arrived";

    // Walk the callbacks: accuracy first, then the record it let through.
    int records = 0, sinceReset = -1, resetsAfterRecords = 0, steadyAfterReset = 0;
    bool awaitingRecord = false, first = true;
    double accuracy = 0, altitude = 0, course = 0;
    for (const std::string& event : listener.events()) {
        if (event.rfind("acc ", 0) == 0) {
            accuracy = std::stod(event.substr(4));
            const bool poor = accuracy < 0 || accuracy > 50;
            awaitingRecord = !poor && !first;  // the first fix after creation is swallowed
            if (poor || first)
                sinceReset = 0;
            if (poor && records > 0)
                ++resetsAfterRecords;
            first = false;
            continue;
        }
        ASSERT_EQ(event.rfind("loc ", 0), 0u) << event;
        ASSERT_TRUE(awaitingRecord) << "a record after a fix of accuracy " << accuracy;
        awaitingRecord = false;
        ++records;
        double lat, lon, spd, alt, crs, acc;
        ASSERT_EQ(std::sscanf(event.c_str(), "loc %lf %lf spd %lf alt %lf crs %lf acc %lf", &lat, &lon, &spd, &alt,
                              &crs, &acc),
                  6);
        EXPECT_TRUE(track.hasPosition(lat, lon)) << event;
        EXPECT_TRUE(LoggedTrack::has(track.speeds, spd, 0.0015)) << event;
        EXPECT_EQ(acc, accuracy);
        ++sinceReset;
        // After a reset, records 1 to 3 must repeat the altitude and course of the record before,
        // which are 0 until a first steady fix. Record 4 is the first that takes them from the
        // log.
        if (sinceReset <= 3) {
            // warm-up: altitude and course stay as the last steady fix left them
            EXPECT_EQ(alt, altitude) << event;
            EXPECT_EQ(crs, course) << event;
        } else {
            EXPECT_TRUE(LoggedTrack::has(track.altitudes, alt, 0.01)) << event;
            EXPECT_TRUE(LoggedTrack::has(track.courses, crs, 0.01)) << event;
            if (sinceReset == 4 && resetsAfterRecords > 0)
                ++steadyAfterReset;
        }
        altitude = alt;
        course = crs;
    }
    EXPECT_GT(records, 20);
    EXPECT_GE(resetsAfterRecords, 1) << "the log's poor fix after the good spell did not reset the warm-up";
    EXPECT_GE(steadyAfterReset, 1);
}

// A user who starts the app before the receiver sees fixes once gpsd is up.
TEST_F(GpsdIntegrationTest, DaemonStartedAfterTheAppDeliversFixes)
{
    port = unusedLoopbackPort();
    startProvider();
    // Nothing listens on the port yet, so the first event must be a failure. The provider is not
    // restarted once gpsfake runs: a fix can arrive only if the source keeps trying to connect by
    // itself.
    ASSERT_TRUE(loop.runUntil([&] { return !listener.events().empty(); }, std::chrono::seconds(40)));
    EXPECT_EQ(listener.events().front(), "failed");
    startGpsfake(fixture("haicom-305N.log"));
    ASSERT_TRUE(loop.runUntil([&] { return listener.lastLocation != nullptr; }, std::chrono::seconds(40)))
        << "no fix arrived after gpsd came up";
}

// A heading receiver: gpsd's attitude reports carry true headings from HDT,
// and gpsd's variation at the last position turns them magnetic.
TEST_F(GpsdIntegrationTest, HeadingsFromTheLogArriveWithGpsdsVariation)
{
    replay(fixture("hemi.log"));
    ASSERT_TRUE(loop.runUntil(
        [&] {
            return std::count_if(listener.events().begin(), listener.events().end(),
                                 [](const std::string& e) { return e.rfind("compass", 0) == 0; }) >= 4;
        },
        std::chrono::seconds(40)))
        << "the log's headings never arrived";
    std::vector<std::string> headings;
    for (const std::string& event : listener.events())
        if (event.rfind("compass", 0) == 0)
            headings.push_back(event);
    // Each string has the true heading, then the magnetic one, 14.5 degrees lower: 288.57 - 14.5 =
    // 274.07. The first heading already shows the difference, so the variation must be known by
    // then. More than four may have arrived, hence the cut.
    const std::vector<std::string> expected = {"compass 288.57 274.07 0", "compass 288.54 274.04 0",
                                               "compass 288.62 274.12 0", "compass 288.61 274.11 0"};
    EXPECT_EQ(std::vector<std::string>(headings.begin(), headings.begin() + 4), expected);
}
