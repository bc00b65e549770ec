/*
 * Drives GpsdLocationSource against a scripted daemon on loopback and checks the fixes, headings
 * and errors its delegate receives. A typical test connects, sends raw report lines and turns the
 * main loop until the collected counts reach what it expects. Reports that come faster than the
 * loop turns may be merged, so tests that need each result wait for it before sending the next
 * line. The last test puts a LocationProvider on top and checks which records get through between
 * bad lines.
 */
#include "core/LocationProvider.h"
#include "platform/ManualRunLoop.h"
#include "platform/geodesy/MagneticDeclination.h"
#include "platform/gpsd/GpsdLocationSource.h"
#include "tests/core/FakeGpsd.h"
#include "tests/core/RecordingListener.h"
#include "tests/support/ShippedData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono;
using platform::GpsdLocationSource;

namespace {

// Copies what each callback passes, so tests can examine it later. The fix is dereferenced
// unchecked: a report without a usable position must still arrive as a real fix, with accuracy -1.
struct Collector : platform::LocationSourceDelegate {
    void locationUpdated(const platform::LocationFix* fix) override { fixes.push_back(*fix); }
    void headingUpdated(const platform::HeadingEvent& event) override { headings.push_back(event); }
    void locationFailed(const platform::LocationError& error) override { errors.push_back(error); }
    std::vector<platform::LocationFix> fixes;
    std::vector<platform::HeadingEvent> headings;
    std::vector<platform::LocationError> errors;
};

const std::string kGoodFix = R"({"class":"TPV","mode":3,"lat":51.5,"lon":-0.125,"eph":5,"speed":1.5})"
                             "\n";

class GpsdSourceTest : public ::testing::Test {
protected:
    GpsdSourceTest()
    {
        services.mainLoop = &loop;
        // The declination model depends on the date, so the clock is fixed; the heading test asks
        // the model for the same day.
        services.wallClock = [] { return sys_days(2026y / June / 1); };
    }
    std::unique_ptr<GpsdLocationSource> sourceOn(const std::string& port)
    {
        return std::make_unique<GpsdLocationSource>(daemons.connection("127.0.0.1", port));
    }

    // A source on the fake daemon, its updates running, its client connected.
    void connect()
    {
        source = sourceOn(gpsd.port());
        // The delegate is set before updates start, so no early callback is missed. Waiting for
        // the client matters because FakeGpsd sends to the client connected last, and a line sent
        // sooner would have no receiver.
        source->setDelegate(&collector);
        source->startUpdatingLocation();
        source->startUpdatingHeading();
        ASSERT_TRUE(gpsd.waitForClients(1));
        ASSERT_TRUE(source->locationServicesEnabled());
    }
    // The counts are minimums since the test began, not new arrivals: waitFor(1, 0, 5) wants one
    // fix and five errors in total. Tests that need an exact number compare sizes afterwards.
    bool waitFor(size_t fixes, size_t headings = 0, size_t errors = 0)
    {
        return loop.runUntil([&] {
            return collector.fixes.size() >= fixes && collector.headings.size() >= headings &&
                   collector.errors.size() >= errors;
        });
    }

    platform::ManualRunLoop loop;
    platform::Services services;
    platform::GpsdDaemons daemons{services, testsupport::shippedMagneticModel()};
    FakeGpsd gpsd;
    Collector collector;
    // Declared last and so destroyed first, while the collector it reports to still exists.
    std::unique_ptr<GpsdLocationSource> source;
};

// Expected vertical accuracy when a report has no epv, even if it has an altitude, as in the mode
// 2 case with alt 12.
constexpr double kNoAltitude = std::numeric_limits<double>::infinity();

struct TpvCase {
    const char* report;
    double accuracy, latitude, longitude, speed, course, altitude;
    double vertical = kNoAltitude;
};

}  // namespace

TEST_F(GpsdSourceTest, PositionReportsBecomeFixes)
{
    // eph wins over epx and epy; without it the larger one counts, so 3 and 4 give 4, and with
    // none the accuracy is -1. altMSL wins over altHAE, and alt serves when it stands alone. Mode
    // 1 or a missing, out-of-range or non-numeric coordinate spoils the whole fix, while a bad
    // speed or track costs just that value: -2 and 400 both become -1. Speed 0 is a real reading.
    const TpvCase cases[] = {
        {R"({"class":"TPV","mode":3,"lat":51.5,"lon":-0.125,"eph":7.5,"epx":3,"epy":4,"speed":1.25,"track":90.5,)"
         R"("altMSL":35.25,"altHAE":80,"epv":9.5})",
         7.5, 51.5, -0.125, 1.25, 90.5, 35.25, 9.5},
        {R"({"class":"TPV","mode":3,"lat":51.5,"lon":-0.125,"eph":5,"alt":-20,"epv":-1})", 5, 51.5, -0.125, -1, -1, -20,
         -1},
        {R"({"class":"TPV","mode":3,"lat":51.5,"lon":-0.125,"epx":3,"epy":4})", 4, 51.5, -0.125, -1, -1, 0},
        {R"({"class":"TPV","mode":2,"lat":-37.5,"lon":175.25,"epy":6,"alt":12})", 6, -37.5, 175.25, -1, -1, 12},
        {R"({"class":"TPV","mode":2,"lat":51.5,"lon":-0.125,"speed":0})", -1, 51.5, -0.125, 0, -1, 0},
        {R"({"class":"TPV","mode":1,"lat":51.5,"lon":-0.125,"eph":5})", -1, 0, 0, -1, -1, 0},
        {R"({"class":"TPV","mode":3,"lon":-0.125,"eph":5})", -1, 0, 0, -1, -1, 0},
        {R"({"class":"TPV","mode":3,"lat":200,"lon":-0.125,"eph":5})", -1, 0, 0, -1, -1, 0},
        {R"({"class":"TPV","mode":3,"lat":51.5,"lon":-0.125,"eph":-3})", -1, 51.5, -0.125, -1, -1, 0},
        {R"({"class":"TPV","mode":3,"lat":51.5,"lon":-0.125,"eph":5,"speed":-2,"track":400})", 5, 51.5, -0.125, -1, -1,
         0},
        {R"({"class":"TPV","mode":3,"lat":"51.5","lon":-0.125,"eph":5,"speed":"fast","altMSL":null})", -1, 0, 0, -1, -1,
         0},
    };
    connect();
    gpsd.send(R"({"class":"VERSION","release":"3.22"})"
              "\n");
    for (size_t i = 0; i < std::size(cases); ++i) {
        gpsd.send(std::string(cases[i].report) + "\n");
        ASSERT_TRUE(waitFor(i + 1));
    }
    ASSERT_EQ(collector.fixes.size(), std::size(cases));
    EXPECT_TRUE(collector.errors.empty());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].report);
        const auto& fix = collector.fixes[i];
        EXPECT_EQ(fix.horizontalAccuracy, cases[i].accuracy);
        // A negative accuracy marks the position as unusable, so its coordinates are not compared.
        if (fix.horizontalAccuracy >= 0) {
            EXPECT_EQ(fix.latitude, cases[i].latitude);
            EXPECT_EQ(fix.longitude, cases[i].longitude);
        }
        EXPECT_EQ(fix.speed, cases[i].speed);
        EXPECT_EQ(fix.course, cases[i].course);
        EXPECT_EQ(fix.altitude, cases[i].altitude);
        EXPECT_EQ(fix.verticalAccuracy, cases[i].vertical);
    }
}

TEST_F(GpsdSourceTest, AttitudeReportsBecomeHeadingsWithTheBestDeclinationAtHand)
{
    connect();
    // One at a time: readings that come faster than the main loop takes
    // them are coalesced.
    gpsd.send(R"({"class":"ATT","heading":100,"mag_x":3,"mag_y":4,"mag_z":12})"
              "\n");
    ASSERT_TRUE(waitFor(0, 1));
    gpsd.send(R"({"class":"TPV","mode":3,"lat":47.37,"lon":8.54,"eph":5,"magvar":10.5})"
              "\n");
    ASSERT_TRUE(waitFor(1, 1));
    gpsd.send(R"({"class":"ATT","heading":100})"
              "\n");
    ASSERT_TRUE(waitFor(1, 2));
    // This report has no magvar, so the earlier 10.5 must not be reused: the next heading takes
    // its declination from the model at this position.
    gpsd.send(R"({"class":"TPV","mode":3,"lat":47.37,"lon":8.54,"eph":5})"
              "\n");
    ASSERT_TRUE(waitFor(2, 2));
    gpsd.send(R"({"class":"ATT","heading":2})"
              "\n");
    ASSERT_TRUE(waitFor(2, 3));
    // Just the last of these four lines yields a heading, with 360 turned into 0.
    gpsd.send(  // a compass reporting raw figures, not degrees: never passed on
        R"({"class":"ATT","heading":14223,"mag_x":2454})"
        "\n"
        R"({"class":"ATT","heading":-5})"
        "\n"
        R"({"class":"ATT","mag_x":1})"
        "\n"
        R"({"class":"ATT","heading":360})"
        "\n");
    ASSERT_TRUE(waitFor(2, 4));
    ASSERT_EQ(collector.headings.size(), 4u);
    const auto& h = collector.headings;
    EXPECT_EQ(h[0].trueHeading, 100);  // no position yet: no declination
    EXPECT_EQ(h[0].magneticHeading, 100);
    EXPECT_EQ(std::hypot(h[0].x, h[0].y, h[0].z), 13);
    EXPECT_EQ(h[1].magneticHeading, 89.5);  // gpsd's variation
    const double zurich = testsupport::shippedMagneticModel().degreesAt(47.37, 8.54, 0, sys_days(2026y / June / 1));
    // Guards the wrap tested below: with a declination above 2, a true heading of 2 goes below
    // zero and needs 360 added, hence 362 - zurich.
    EXPECT_GT(zurich, 2);
    EXPECT_EQ(h[2].trueHeading, 2);
    EXPECT_NEAR(h[2].magneticHeading, 362 - zurich, 1e-9);  // the model's, wrapped
    EXPECT_EQ(h[3].trueHeading, 0);
}

TEST_F(GpsdSourceTest, EachSourceReportsTheEdgeItsOrientationNames)
{
    connect();
    auto landscape = sourceOn(gpsd.port());
    Collector turned;
    landscape->setDelegate(&turned);
    landscape->startUpdatingHeading();
    // Orientation 4 takes 90 from the reading, 100 to 10, and orientation 2 turns it by 180 to
    // 280. One line serves both sources over a shared connection, so the turn must be applied per
    // source and not to the shared reading.
    landscape->setHeadingOrientation(4);
    source->setHeadingOrientation(2);
    gpsd.send(R"({"class":"ATT","heading":100})"
              "\n");
    ASSERT_TRUE(loop.runUntil([&] { return !collector.headings.empty() && !turned.headings.empty(); }));
    EXPECT_EQ(collector.headings[0].trueHeading, 280);
    EXPECT_EQ(collector.headings[0].magneticHeading, 280);
    EXPECT_EQ(turned.headings[0].trueHeading, 10);
}

TEST_F(GpsdSourceTest, BrokenReportsAreErrors)
{
    connect();
    // Five lines that cannot be used: plain text, a missing closing brace, NaN, an array at the
    // top and no class. Each costs one error, and the good fix behind them shows that reading goes
    // on.
    gpsd.send("hello gpsd\n"
              R"({"class":"TPV","mode":3,"lat":51.5,"lon":-0.125,"eph":5)"
              "\n"
              R"({"class":"TPV","mode":3,"lat":NaN,"lon":-0.125,"eph":5})"
              "\n"
              R"([{"class":"TPV"}])"
              "\n"
              R"({"mode":3,"lat":51.5,"lon":-0.125,"eph":5})"
              "\n" +
              kGoodFix);
    ASSERT_TRUE(waitFor(1, 0, 5));
    EXPECT_EQ(collector.errors.size(), 5u);
    ASSERT_EQ(collector.fixes.size(), 1u);
    EXPECT_EQ(collector.fixes[0].horizontalAccuracy, 5);
}

TEST_F(GpsdSourceTest, ConnectionDroppedMidLineIsAnErrorAndTheSourceReconnects)
{
    connect();
    gpsd.send(R"({"class":"TPV","mode":3,"lat":51.5,"lo)");
    gpsd.dropClient();
    ASSERT_TRUE(waitFor(0, 0, 1));
    EXPECT_TRUE(collector.fixes.empty());
    // The count covers all clients so far, so 2 means the source came back by itself. Sending
    // before that would miss the new connection.
    ASSERT_TRUE(gpsd.waitForClients(2));
    gpsd.send(kGoodFix);
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(collector.fixes[0].latitude, 51.5);
    EXPECT_EQ(collector.errors.size(), 1u);
}

TEST_F(GpsdSourceTest, LineWithoutEndIsALostConnection)
{
    connect();
    // Neither the string nor the line ever ends. The source must give up at some length instead of
    // collecting without limit, and then connect afresh as after a drop.
    gpsd.send(R"({"class":"TPV","mode":3,"lat":51.5,"lon":-0.125,"eph":5,"device":")" + std::string(100000, 'x'));
    ASSERT_TRUE(waitFor(0, 0, 1));
    ASSERT_TRUE(gpsd.waitForClients(2));
    gpsd.send(kGoodFix);
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(collector.errors.size(), 1u);
    EXPECT_EQ(collector.errors[0].message, "gpsd connection lost");
}

// A flood is handed on newest first: the main loop never works through a
// backlog of stale fixes.
TEST_F(GpsdSourceTest, FastReportsCoalesceAndNeverArriveOutOfOrder)
{
    connect();
    std::string flood;
    // Latitudes run from 0.1 to 40.0, and the last but one is 39.9, so only the final report can
    // pass the 39.99 test. How many others arrive depends on timing, hence just an upper bound.
    // The strict rise rules out repeats as well as reversals.
    for (int i = 1; i <= 400; ++i)
        flood += R"({"class":"TPV","mode":3,"lat":)" + std::to_string(i * 0.1) +
                 R"(,"lon":8.5,"eph":5})"
                 "\n";
    gpsd.send(flood);
    ASSERT_TRUE(loop.runUntil([&] { return !collector.fixes.empty() && collector.fixes.back().latitude > 39.99; }));
    EXPECT_LE(collector.fixes.size(), 400u);
    for (size_t i = 1; i < collector.fixes.size(); ++i)
        EXPECT_LT(collector.fixes[i - 1].latitude, collector.fixes[i].latitude);
}

// A line on which libgps's own unpacking never returns (found by fuzzing)
// is screened out: the source reports it and reads on.
TEST_F(GpsdSourceTest, LineThatWouldHangLibgpsIsRefusedAndReadingGoesOn)
{
    connect();
    const std::string hang = "{\"class\":\"TPV\",\"mode# gpsd report fi\"class\":\x80\x94 pr53s4.m\"class\":\"TPV\","
                             "\"mode\":1}`: need\"\"class\":6.600 first }SK";
    gpsd.send(hang + "\n" + kGoodFix);
    ASSERT_TRUE(waitFor(1, 0, 1));
    EXPECT_EQ(collector.errors[0].message, "gpsd sent an unreadable report");
    EXPECT_EQ(collector.fixes[0].latitude, 51.5);
}

// Well-formed lines on which libgps's own unpacking never returns (a first
// key of 31 characters or more) are read like any other.
TEST_F(GpsdSourceTest, ReportsWithLongKeysAreRead)
{
    connect();
    // Having no mode, this report becomes a fix of accuracy -1, not an error. Waiting for it keeps
    // it from being merged with the next one, whose key has the shortest length concerned.
    gpsd.send("{\"" + std::string(40, 'a') +
              R"(":2,"class":"TPV"})"
              "\n");
    ASSERT_TRUE(waitFor(1));
    gpsd.send("{\"" + std::string(31, 'a') +
              R"(":2,"class":"TPV","mode":3,"lat":51.5,"lon":-0.125,"eph":5})"
              "\n");
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(collector.fixes[0].horizontalAccuracy, -1);
    EXPECT_EQ(collector.fixes[1].latitude, 51.5);
    EXPECT_TRUE(collector.errors.empty());
}

// Services stay on: a daemon that is not up yet is a position not known
// yet, said once, not a switch that keeps updates from ever starting.
TEST_F(GpsdSourceTest, NoDaemonIsOneErrorWhileServicesStayOn)
{
    source = sourceOn(unusedLoopbackPort());
    source->setDelegate(&collector);
    source->startUpdatingLocation();
    EXPECT_TRUE(source->locationServicesEnabled());
    EXPECT_TRUE(source->headingAvailable());
    ASSERT_TRUE(waitFor(0, 0, 1));
    EXPECT_EQ(collector.errors[0].message, "gpsd not reachable");
    EXPECT_FALSE(source->isConnected());
}

TEST_F(GpsdSourceTest, SourcesNamingOneDaemonShareOneConnection)
{
    connect();
    Collector second;
    auto other = sourceOn(gpsd.port());
    other->setDelegate(&second);
    other->startUpdatingLocation();
    // The line goes only to the client connected last. Had the second source opened its own
    // connection, the first collector would stay empty.
    gpsd.send(kGoodFix);
    ASSERT_TRUE(loop.runUntil([&] { return collector.fixes.size() == 1 && second.fixes.size() == 1; }));
    EXPECT_EQ(gpsd.clients(), 1);
}

// The test ends, rather than waiting minutes for the kernel to give up.
TEST_F(GpsdSourceTest, HostThatNeverAnswersIsReportedWithoutWaitingForIt)
{
    SilentListener silent;
    source = sourceOn(silent.port());
    source->setDelegate(&collector);
    // The attempt is neither accepted nor refused, so the source needs a time limit of its own. If
    // this call blocked, the loop below would never get to turn.
    source->startUpdatingLocation();
    EXPECT_TRUE(source->locationServicesEnabled());
    ASSERT_TRUE(waitFor(0, 0, 1));
    EXPECT_EQ(collector.errors[0].message, "gpsd not reachable");
}

TEST_F(GpsdSourceTest, ProviderDeliversNoRecordFromBadInput)
{
    services.locationSources = [&] { return sourceOn(gpsd.port()); };
    LocationProvider provider(services, std::make_shared<AccuracyFilter>());
    RecordingListener listener;
    provider.registerForLocationUpdate(&listener);
    provider.start();
    ASSERT_TRUE(provider.isActive());
    ASSERT_TRUE(gpsd.waitForClients(1));

    // The first two lines are readable and become fixes of accuracy -1; the other three are
    // unreadable and become errors. The counts below depend on that split.
    const std::string bad[] = {
        R"({"class":"TPV","mode":3,"lat":200,"lon":-0.125,"eph":5,"speed":1.5})",
        R"({"class":"TPV","mode":3,"lat":51.5,"lon":-0.125,"eph":-3,"speed":1.5})",
        R"({"class":"TPV","mode":3,"lat":51.5,"lon":-0.125,"eph":NaN,"speed":1.5})",
        R"({"class":"TPV","mode":3,"lat":51.5,"lon":-0.125,"eph":5,"sp)",
        "\x01\x02 garbage \xff",
    };
    // One line at a time, each read before the next: fast readings coalesce.
    const auto sendAndWait = [&](const std::string& line) {
        const size_t before = listener.events().size();
        gpsd.send(line);
        ASSERT_TRUE(loop.runUntil([&] { return listener.events().size() > before; })) << line;
    };
    sendAndWait(kGoodFix);
    sendAndWait(kGoodFix);
    // An error swallows the next fix, so two good ones follow each bad line and the second still
    // yields a record.
    for (const std::string& line : bad) {
        sendAndWait(line + "\n");
        sendAndWait(kGoodFix);
        sendAndWait(kGoodFix);
    }
    const auto records = [&] {
        return std::count_if(listener.events().begin(), listener.events().end(),
                             [](const std::string& e) { return e.rfind("loc", 0) == 0; });
    };
    // The opening pair gives 1 + 2 events, as the first fix is swallowed. Each rejected fix with
    // its good pair gives 1 + 2 + 2 = 5, each error with its pair 1 + 1 + 2 = 4, so 3 + 2 * 5 + 3
    // * 4 = 25.
    ASSERT_TRUE(loop.runUntil([&] { return listener.events().size() >= 25; }));

    // At most two records come in a row, so the warm-up never ends and altitude and course stay 0.
    const std::string good = "loc 51.5 -0.125 spd 1.5 alt 0 crs 0 acc 5";
    for (const std::string& event : listener.events()) {
        if (event.rfind("loc", 0) == 0) {
            EXPECT_EQ(event, good);
        }
    }
    EXPECT_EQ(std::count(listener.events().begin(), listener.events().end(), "failed"), 3);
    // One record from the opening pair, two after each of the two rejected fixes and one after
    // each of the three errors: 1 + 4 + 3 = 8.
    EXPECT_EQ(records(), 8);
}
