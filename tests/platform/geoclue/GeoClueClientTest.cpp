/*
 * Runs the GeoClue client and its location sources against a fake service on a private D-Bus.
 * Sources share one client, and each passes starts, fixes and errors to its own recorder. Two
 * kinds of time are at work: calls and answers cross the bus in real time and are waited for with
 * `until`, while time-outs and retry pauses are moved on with `advance`. A test that checks a
 * time-out therefore first waits for the call to arrive and then moves the clock.
 */
#include "platform/ManualRunLoop.h"
#include "platform/geoclue/GeoClueClient.h"
#include "platform/geoclue/GeoClueLocationSource.h"
#include "tests/support/FakeGeoClue.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrivateBus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using platform::GeoClueClient;
using testsupport::FakeGeoClue;

namespace {

// The lowest finite double, which GeoClue sends for an altitude it doesn't know.
constexpr double kUnknownAltitude = -1.7976931348623157e308;

struct Recorder : platform::LocationSourceDelegate {
    void locationUpdated(const platform::LocationFix* fix) override { fixes.push_back(*fix); }
    void locationFailed(const platform::LocationError& error) override { errors.push_back(error); }
    void locationStarted() override { ++starts; }
    std::vector<platform::LocationFix> fixes;
    std::vector<platform::LocationError> errors;
    int starts = 0;
};

class GeoClueClientTest : public ::testing::Test {
protected:
    // Qt allows one QCoreApplication at a time, so the whole suite shares this one.
    static void SetUpTestSuite() { app_ = testsupport::makeCoreApplication(); }
    static void TearDownTestSuite() { app_.reset(); }

    void SetUp() override
    {
        services.mainLoop = &loop;
        // The skip returns from SetUp, leaving `geoclue` and `client` null; TearDown copes, as
        // resetting an empty pointer does nothing.
        if (!bus_.start())
            GTEST_SKIP() << "no dbus-daemon";
        // Made but not yet serving: each test calls serve() when it wants the service on the bus,
        // and some start a source before that or without it.
        geoclue = std::make_unique<FakeGeoClue>(bus_.address());
        client = std::make_shared<GeoClueClient>(services, "fieldcompass-test", bus_.address().toStdString());
    }
    void TearDown() override
    {
        // Users go before what they use: the sources share the client, and the client and the fake
        // both talk over the bus, which stops last.
        sources.clear();
        client.reset();
        geoclue.reset();
        bus_.stop();
    }

    platform::GeoClueLocationSource& startSource(Recorder& recorder)
    {
        sources.push_back(std::make_unique<platform::GeoClueLocationSource>(client));
        sources.back()->setDelegate(&recorder);
        sources.back()->startUpdatingLocation();
        // The reference outlasts later calls: when the vector grows it moves the pointers, not the
        // sources.
        return *sources.back();
    }
    // Runs what the bus thread hands the main loop until `done`, in real time.
    bool until(const std::function<bool()>& done) { return loop.runUntil(done, 5s); }
    // Long enough for a call and its answer to cross the bus.
    void settle()
    {
        // The condition is never true, so the full 200 ms pass. This is for showing that something
        // did not happen, which `until` can't wait for.
        loop.runUntil([] { return false; }, 200ms);
    }

    platform::ManualRunLoop loop;
    platform::Services services;
    std::unique_ptr<FakeGeoClue> geoclue;
    std::shared_ptr<GeoClueClient> client;
    std::vector<std::unique_ptr<platform::GeoClueLocationSource>> sources;
    testsupport::LogCapture log;

private:
    static inline std::unique_ptr<QCoreApplication> app_;
    testsupport::PrivateBus bus_;
};

}  // namespace

TEST_F(GeoClueClientTest, FixesFlowWithTheirFieldsToEverySourceOfOneClient)
{
    ASSERT_TRUE(geoclue->serve());
    Recorder first, second;
    startSource(first);
    startSource(second);
    ASSERT_TRUE(until([&] { return first.starts == 1 && second.starts == 1; }));
    // Both sources have started, yet the service was asked for a client once: they share it.
    EXPECT_EQ(geoclue->calls("GetClient"), 1);
    EXPECT_EQ(geoclue->clientProperty("DesktopId").toString(), "fieldcompass-test");
    // Level 8 is GeoClue's exact position, and a threshold of 0 holds back no move as too small.
    EXPECT_EQ(geoclue->clientProperty("RequestedAccuracyLevel"), QVariant(8u));
    EXPECT_EQ(geoclue->clientProperty("DistanceThreshold"), QVariant(0u));

    geoclue->locate(FakeGeoClue::location(46.5, 7.25, 12, 1840, 1.5, 270, 1700000000, 500));
    ASSERT_TRUE(until([&] { return first.fixes.size() == 1 && second.fixes.size() == 1; }));
    const platform::LocationFix& fix = first.fixes[0];
    EXPECT_EQ(fix.latitude, 46.5);
    EXPECT_EQ(fix.longitude, 7.25);
    EXPECT_EQ(fix.horizontalAccuracy, 12);
    EXPECT_EQ(fix.altitude, 1840);
    EXPECT_EQ(fix.speed, 1.5);
    EXPECT_EQ(fix.course, 270);

    // GeoClue's unknowns, then a position found before the last one handed on.
    geoclue->locate(FakeGeoClue::location(46.6, 7.3, 80, kUnknownAltitude, -1, -1, 1700000001));
    // A second older than the fix before it, so it is dropped even though its accuracy of 8 beats
    // 80.
    geoclue->locate(FakeGeoClue::location(46.4, 7.2, 8, 0, 0, 0, 1700000000, 499));
    geoclue->locate(FakeGeoClue::location(46.7, 7.4, 9, 0, 0, 0, 1700000002));
    // The last location serves as a marker: once it is here, the older one sent before it has been
    // dealt with, and a count of 3 proves that it was left out.
    ASSERT_TRUE(until([&] { return first.fixes.size() >= 3 && first.fixes.back().latitude == 46.7; }));
    ASSERT_EQ(first.fixes.size(), 3u) << "the older position is not handed on";
    // An unknown altitude becomes 0, not the huge negative number, while an unknown speed or
    // course stays -1.
    EXPECT_EQ(first.fixes[1].altitude, 0);
    EXPECT_EQ(first.fixes[1].speed, -1);
    EXPECT_EQ(first.fixes[1].course, -1);
    EXPECT_EQ(first.fixes[1].horizontalAccuracy, 80) << "the provider judges the accuracy, not the source";
    EXPECT_TRUE(first.errors.empty());

    // The service is told to stop only when the last source stops, so this first stop must not
    // reach it.
    sources[0]->stopUpdatingLocation();
    settle();
    EXPECT_TRUE(geoclue->started()) << "the other source still updates";
    sources[1]->stopUpdatingLocation();
    ASSERT_TRUE(until([&] { return !geoclue->started(); }));
}

// GeoClue announces the location it has before it answers the start.
TEST_F(GeoClueClientTest, ALocationAnnouncedBeforeTheStartsAnswerIsRead)
{
    ASSERT_TRUE(geoclue->serve());
    geoclue->locateOnStart(FakeGeoClue::location(46.5, 7.25, 12, 0, 0, 0, 1));
    Recorder recorder;
    startSource(recorder);
    ASSERT_TRUE(until([&] { return recorder.fixes.size() == 1; }));
    // The early location is neither lost nor taken for a second start.
    EXPECT_EQ(recorder.starts, 1);
    EXPECT_EQ(recorder.fixes[0].latitude, 46.5);
}

// Asked again, the agent would ask the user again: a refusal stands until
// the updates start anew.
TEST_F(GeoClueClientTest, ARefusalIsOneErrorAndIsNotAskedAgain)
{
    ASSERT_TRUE(geoclue->serve());
    geoclue->refuse();
    Recorder recorder;
    auto& source = startSource(recorder);
    ASSERT_TRUE(until([&] { return !recorder.errors.empty(); }));
    EXPECT_EQ(recorder.errors[0].code, GeoClueClient::kAccessDenied);
    EXPECT_EQ(recorder.errors[0].message, "access denied");
    EXPECT_EQ(recorder.starts, 0);
    // The service's own words go to the log, while the delegate gets the short message.
    EXPECT_TRUE(log.contains(
        "GeoClue: org.freedesktop.DBus.Error.AccessDenied: Agent rejected 'fieldcompass' for user '1000'."));

    // Three pauses leave ample time for a retry to fall due, and settle() gives such a call the
    // real time to reach the fake, so a count still at 1 means that none was made.
    loop.advance(GeoClueClient::kRetryPause * 3);
    settle();
    EXPECT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(geoclue->calls("GetClient"), 1);

    // Stopping and starting lifts the refusal. The service is asked a second time, and the same
    // error is told again because this is a new run.
    source.stopUpdatingLocation();
    source.startUpdatingLocation();
    ASSERT_TRUE(until([&] { return recorder.errors.size() == 2; }));
    EXPECT_EQ(geoclue->calls("GetClient"), 2);
}

TEST_F(GeoClueClientTest, AServiceGoneMidRunIsAnErrorAndOnceBackGivesFixesAgain)
{
    ASSERT_TRUE(geoclue->serve());
    Recorder recorder;
    startSource(recorder);
    ASSERT_TRUE(until([&] { return recorder.starts == 1; }));

    geoclue->withdraw();
    ASSERT_TRUE(until([&] { return !recorder.errors.empty(); }));
    EXPECT_EQ(recorder.errors[0].code, GeoClueClient::kServiceGone);
    EXPECT_EQ(recorder.errors[0].message, "service gone");

    ASSERT_TRUE(geoclue->serve());
    // No advance() is needed: the service's return is enough to bring a new client and a second
    // start. The location sent next can only arrive through that one.
    ASSERT_TRUE(until([&] { return recorder.starts == 2; })) << "a new client, started";
    EXPECT_EQ(geoclue->calls("GetClient"), 2);
    geoclue->locate(FakeGeoClue::location(46.5, 7.25, 12, 0, 0, 0, 1));
    ASSERT_TRUE(until([&] { return recorder.fixes.size() == 1; }));
    EXPECT_EQ(recorder.errors.size(), 1u);
}

// Time-outs run on the main loop's clock; the late answer changes nothing.
TEST_F(GeoClueClientTest, AServiceThatNeverAnswersTimesOutAndIsAskedAgainLater)
{
    ASSERT_TRUE(geoclue->serve());
    geoclue->hold();
    Recorder recorder;
    startSource(recorder);
    // The call must have reached the fake before the clock moves.
    ASSERT_TRUE(until([&] { return geoclue->held() == 1; }));
    // Checks both sides of the limit: a millisecond short there is no error, and with the last
    // millisecond there is.
    loop.advance(GeoClueClient::kCallTimeout - 1ms);
    EXPECT_TRUE(recorder.errors.empty());
    loop.advance(1ms);
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0].code, GeoClueClient::kNoAnswer);
    EXPECT_EQ(recorder.errors[0].message, "no answer");

    // The time-out is followed by a pause and a second call, which the fake holds back as well.
    loop.advance(GeoClueClient::kRetryPause);
    ASSERT_TRUE(until([&] { return geoclue->held() == 2; }));
    loop.advance(GeoClueClient::kCallTimeout);
    EXPECT_EQ(recorder.errors.size(), 1u) << "the same reason is not told twice";
    EXPECT_EQ(recorder.starts, 0);
}

TEST_F(GeoClueClientTest, NoServiceIsOneErrorUntilOneComes)
{
    Recorder recorder;
    startSource(recorder);
    ASSERT_TRUE(until([&] { return !recorder.errors.empty(); }));
    EXPECT_EQ(recorder.errors[0].code, GeoClueClient::kNoService);
    EXPECT_EQ(recorder.errors[0].message, "no service");
    // Time for another attempt, which fails for the same reason and so stays silent.
    loop.advance(GeoClueClient::kRetryPause);
    settle();
    EXPECT_EQ(recorder.errors.size(), 1u);

    ASSERT_TRUE(geoclue->serve());
    // The source was started before there was any service and is not touched again: it starts by
    // itself once one appears.
    ASSERT_TRUE(until([&] { return recorder.starts == 1; }));
}

// Qt's D-Bus leaves a call on no connection unanswered: not waited for.
TEST_F(GeoClueClientTest, NoBusIsNoServiceAtOnce)
{
    // Takes the place of the fixture's client, with an address at which no bus listens.
    client = std::make_shared<GeoClueClient>(services, "fieldcompass-test", "unix:path=/nonexistent/bus");
    Recorder recorder;
    startSource(recorder);
    // No advance() here: had the call been waited for, the error would come after the time-out and
    // say "no answer".
    ASSERT_TRUE(until([&] { return !recorder.errors.empty(); }));
    EXPECT_EQ(recorder.errors[0].message, "no service");
}
