/*
 * Checks which location source is in use at a given moment and which headings go with it: the gpsd
 * daemon, GeoClue, or a demo walk that stands in for them. The clock is a manual loop that the
 * tests advance, while the daemon is a loopback server with real connections, so tests wait for
 * its client or its data before they move time on. GeoClue is played by scripted sources. A
 * Collector takes the place of a screen, and what it received is checked beside the chooser's
 * status. A test starts with choose(), mostly followed by probed() to get past the first probe.
 */
#include "app/HeadingChooser.h"
#include "app/LocationChooser.h"
#include "platform/ManualRunLoop.h"
#include "platform/geoclue/GeoClueClient.h"
#include "tests/core/FakeGpsd.h"
#include "tests/support/ScriptedLocationSource.h"
#include "tests/support/ShippedData.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using platform::LocationStatus;
using State = LocationStatus::State;

namespace {

// A gpsd position report; the newline ends it. Latitude 51.5 marks a fix as the daemon's, as
// GeoClue's scripted fixes use 46.5, and both are exact in binary, so comparing them with ==
// works.
const std::string kFix = R"({"class":"TPV","mode":3,"lat":51.5,"lon":-0.125,"eph":5})"
                         "\n";

// Keeps just enough to tell sources apart: latitudes in order of arrival, and counts of headings
// and of their losses.
struct Collector : platform::LocationSourceDelegate {
    void locationUpdated(const platform::LocationFix* fix) override { latitudes.push_back(fix->latitude); }
    void headingUpdated(const platform::HeadingEvent&) override { ++headings; }
    void headingLost() override { ++headingLosses; }
    std::vector<double> latitudes;
    int headings = 0;
    int headingLosses = 0;
};

// GeoClue's sources, driven by hand; what each is told goes to all that
// update, as from one client.
struct HandGeoClue {
    platform::LocationSourceFactory factory()
    {
        // The factory holds a pointer to this object and keeps raw pointers to the sources it
        // hands out. This object therefore has to outlive the factory, and the list is good only
        // while the sources live, which is why choose() empties it before making a new chooser.
        return [this] {
            auto source = std::make_unique<platform::ScriptedLocationSource>();
            // With this off, a heading seen by a test cannot be put down to GeoClue.
            source->hasHeading = false;
            made.push_back(source.get());
            return source;
        };
    }
    // The chooser's own, made first.
    const platform::ScriptedLocationSource& watch() const { return *made.front(); }
    // Reaches only sources that are updating and have a delegate, so a grant has no effect on a
    // chooser that has not asked yet.
    void grant() const
    {
        for (auto* source : made)
            if (source->updatingLocation && source->delegate())
                source->delegate()->locationStarted();
    }
    void fix(double accuracy) const
    {
        platform::LocationFix fix;
        fix.latitude = 46.5;
        fix.longitude = 7.25;
        fix.horizontalAccuracy = accuracy;
        for (auto* source : made)
            source->deliverFix(fix);
    }
    // The code picks the kind of failure, such as a refusal or a vanished service; the reason is
    // the text that a status can show.
    void fail(int32_t code, const std::string& reason) const
    {
        for (auto* source : made)
            source->deliverError({code, reason});
    }

    std::vector<platform::ScriptedLocationSource*> made;
};

// A chooser on the manual loop, with one started source as a screen has.
class LocationChooserTest : public ::testing::Test {
protected:
    LocationChooserTest() { services.mainLoop = &loop; }

    // Starts afresh, so a test may call it more than once. The old source is dropped before the
    // chooser that made it, and the collector is emptied so that counts belong to the new choice
    // alone. Without withGeoClue the chooser gets no factory and is left with the daemon and the
    // walk.
    void choose(LocationOption::Kind kind, const std::string& port, bool withGeoClue = false)
    {
        LocationOption option;
        option.kind = kind;
        option.host = "127.0.0.1";
        option.port = port;
        source.reset();
        collector = {};
        geoclue.made.clear();
        chooser = std::make_unique<LocationChooser>(services, testsupport::shippedMagneticModel(), option,
                                                    withGeoClue ? geoclue.factory() : nullptr);
        source = chooser->makeSource();
        source->setDelegate(&collector);
        source->startUpdatingLocation();
        // Headings are asked for only where the source offers them.
        if (source->headingAvailable())
            source->startUpdatingHeading();
    }
    // Past the probe that looks for the daemon at start.
    void probed()
    {
        loop.advance(LocationChooser::kFirstProbe);
        loop.runPending();
    }
    // Clears the latitudes first, so an older daemon fix cannot satisfy the wait. The last
    // latitude is compared rather than the count, because a fix of the walk may arrive too.
    // Returns false if the loop gives up waiting.
    bool daemonFixArrives()
    {
        collector.latitudes.clear();
        gpsd.send(kFix);
        return loop.runUntil([&] { return !collector.latitudes.empty() && collector.latitudes.back() == 51.5; });
    }

    // Members are destroyed from the last to the first: the source goes before its chooser, and
    // both go before the scripted GeoClue, the daemon and the loop they use.
    platform::ManualRunLoop loop;
    platform::Services services;
    FakeGpsd gpsd;
    HandGeoClue geoclue;
    std::unique_ptr<LocationChooser> chooser;
    std::unique_ptr<platform::LocationSource> source;
    Collector collector;
};

}  // namespace

TEST_F(LocationChooserTest, WithoutADaemonTheMarkedStandInWalks)
{
    choose(LocationOption::Kind::Auto, unusedLoopbackPort());
    probed();
    loop.advance(LocationChooser::kProbePeriod * 2);
    EXPECT_EQ(chooser->status(), (LocationStatus{"demo", State::Fix, true}));
    EXPECT_FALSE(collector.latitudes.empty());  // the walk's fixes
    EXPECT_EQ(collector.headings, 0) << "a walk standing in for a daemon is no compass";
}

TEST_F(LocationChooserTest, AnsweringDaemonIsChosenAndLosingItFallsBackAfterAPeriod)
{
    choose(LocationOption::Kind::Auto, gpsd.port());
    // The connection is made over a real socket while the clock is manual; advancing to the probe
    // before the daemon has its client could make it look absent.
    ASSERT_TRUE(gpsd.waitForClients(1));
    probed();
    EXPECT_EQ(chooser->status(), (LocationStatus{"gpsd 127.0.0.1:" + gpsd.port(), State::Searching, false}));
    ASSERT_TRUE(daemonFixArrives());
    EXPECT_EQ(chooser->status().state, State::Fix);

    std::vector<LocationStatus> told;
    // Set only now, so the list holds just the two changes still to come: the loss, then the
    // switch to the walk.
    chooser->setStatusHandler([&](const LocationStatus& status) { told.push_back(status); });
    gpsd.dropClient();
    ASSERT_TRUE(loop.runUntil([&] { return chooser->status().state == State::Lost; }));
    EXPECT_FALSE(chooser->status().standIn);
    // One second short of a full period the lost daemon is still shown, and the last second brings
    // the walk. A dropped connection thus does not switch the source at once.
    loop.advance(LocationChooser::kProbePeriod - 1s);
    EXPECT_FALSE(chooser->status().standIn);
    loop.advance(1s);
    EXPECT_TRUE(chooser->status().standIn);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].state, State::Lost);
    EXPECT_TRUE(told[1].standIn);
}

// A heading never outlives the source that sent it: each switch says so,
// on the loop's clock, and the walk that takes over sends none.
TEST_F(LocationChooserTest, EverySwitchLosesTheHeadingsOfTheSourceLeft)
{
    const std::string attitude = R"({"class":"ATT","heading":42})"
                                 "\n";
    choose(LocationOption::Kind::Auto, gpsd.port());
    ASSERT_TRUE(source->headingAvailable()) << "the daemon that may come has a compass";
    ASSERT_TRUE(gpsd.waitForClients(1));
    // A millisecond before the probe nothing has switched, so no loss is reported; probed() then
    // carries the clock past it, and the move from walk to daemon counts as the first.
    loop.advance(LocationChooser::kFirstProbe - 1ms);
    EXPECT_EQ(collector.headingLosses, 0);
    probed();
    EXPECT_EQ(collector.headingLosses, 1) << "on the daemon";
    ASSERT_TRUE(daemonFixArrives());
    gpsd.send(attitude);
    ASSERT_TRUE(loop.runUntil([&] { return collector.headings > 0; }));

    gpsd.dropClient();
    ASSERT_TRUE(loop.runUntil([&] { return chooser->status().state == State::Lost; }));
    loop.advance(LocationChooser::kProbePeriod - 1s);
    EXPECT_EQ(collector.headingLosses, 1) << "still on the daemon";
    loop.advance(1s);
    EXPECT_TRUE(chooser->status().standIn);
    EXPECT_EQ(collector.headingLosses, 2) << "back on the walk";
    // Taken after the switch; five more seconds of walking must not raise it.
    const int headings = collector.headings;
    loop.advance(5s);
    EXPECT_EQ(collector.headings, headings);
}

TEST_F(LocationChooserTest, ForcedChoicesNeverSwitch)
{
    // A daemon is running on this port, yet the demo asked for stays.
    choose(LocationOption::Kind::Demo, gpsd.port());
    probed();
    EXPECT_TRUE(chooser->status().standIn);
    EXPECT_GT(collector.headings, 0) << "the walk asked for keeps its headings";

    const std::string nobody = unusedLoopbackPort();
    choose(LocationOption::Kind::Gpsd, nobody);
    probed();
    loop.advance(LocationChooser::kProbePeriod * 3);
    // Never having connected, the daemon stays Searching rather than Lost, however many periods
    // pass.
    EXPECT_EQ(chooser->status(), (LocationStatus{"gpsd 127.0.0.1:" + nobody, State::Searching, false}));
    EXPECT_TRUE(collector.latitudes.empty());  // no walk behind a forced daemon
}

// GeoClue comes after the daemon and before the walk, asked only once the
// daemon has not answered, and taken as soon as it grants the start.
TEST_F(LocationChooserTest, WithoutADaemonGeoClueIsTakenOnceItGrants)
{
    // Follows GeoClue from unasked to taken. The probe finds no daemon, which starts the request,
    // but the walk stays until the grant. From then on four statuses are told: Searching, Fix at
    // accuracy 12, Coarse at 120.4 with that number in the status, and Fix again at 50.
    const std::string nobody = unusedLoopbackPort();
    choose(LocationOption::Kind::Auto, nobody, true);
    EXPECT_FALSE(geoclue.watch().updatingLocation) << "not asked before the daemon was looked for";
    probed();
    EXPECT_TRUE(geoclue.watch().updatingLocation);
    EXPECT_TRUE(chooser->status().standIn);

    std::vector<LocationStatus> told;
    chooser->setStatusHandler([&](const LocationStatus& status) { told.push_back(status); });
    geoclue.grant();
    EXPECT_EQ(chooser->status(), (LocationStatus{"GeoClue", State::Searching}));
    // Leaves only what comes after the grant. The comparison with a one-element list then shows
    // that the walk is silent and that the fix arrives once, though the chooser watches through a
    // source of its own.
    collector.latitudes.clear();
    geoclue.fix(12);
    EXPECT_EQ(collector.latitudes, std::vector<double>{46.5}) << "GeoClue's fix, not the walk's";
    EXPECT_EQ(chooser->status(), (LocationStatus{"GeoClue", State::Fix}));
    geoclue.fix(120.4);
    EXPECT_EQ(chooser->status(), (LocationStatus{"GeoClue", State::Coarse, false, 120.4}));
    geoclue.fix(50);
    EXPECT_EQ(chooser->status().state, State::Fix) << "the provider's own limit";
    EXPECT_EQ(told.size(), 4u);
    loop.advance(LocationChooser::kProbePeriod * 2);
    EXPECT_EQ(chooser->status().source, "GeoClue");
}

// Both are available here. Once the daemon has answered the probe, the chooser's own GeoClue
// source is not even started.
TEST_F(LocationChooserTest, ADaemonThatAnswersComesBeforeGeoClue)
{
    choose(LocationOption::Kind::Auto, gpsd.port(), true);
    ASSERT_TRUE(gpsd.waitForClients(1));
    probed();
    EXPECT_EQ(chooser->status().source, "gpsd 127.0.0.1:" + gpsd.port());
    EXPECT_FALSE(geoclue.watch().updatingLocation) << "GeoClue never asked";
}

// Refused, GeoClue is not taken, and the walk says why it stands in.
TEST_F(LocationChooserTest, ARefusedGeoClueLeavesTheWalkWithItsReason)
{
    choose(LocationOption::Kind::Auto, unusedLoopbackPort(), true);
    probed();
    geoclue.fail(platform::GeoClueClient::kAccessDenied, "access denied");
    // The status puts GeoClue's name before the reason, since its source field says demo. The -1
    // fills the place where a Coarse status holds its accuracy.
    EXPECT_EQ(chooser->status(), (LocationStatus{"demo", State::Fix, true, -1, "GeoClue access denied"}));
    collector.latitudes.clear();
    loop.advance(2s);
    EXPECT_FALSE(collector.latitudes.empty()) << "the walk's fixes";

    // A later failure of another kind clears the earlier reason from the status.
    geoclue.fail(platform::GeoClueClient::kNoAnswer, "no answer");
    EXPECT_EQ(chooser->status(), (LocationStatus{"demo", State::Fix, true})) << "only a refusal is the walk's reason";
}

TEST_F(LocationChooserTest, GeoClueLostForAPeriodGivesWayToTheWalkUntilItGrantsAgain)
{
    choose(LocationOption::Kind::Auto, unusedLoopbackPort(), true);
    probed();
    geoclue.grant();
    geoclue.fix(8);
    geoclue.fail(platform::GeoClueClient::kServiceGone, "service gone");
    // Here the reason stands without a prefix, because the source field already names GeoClue.
    EXPECT_EQ(chooser->status(), (LocationStatus{"GeoClue", State::Lost, false, -1, "service gone"}));
    loop.advance(LocationChooser::kProbePeriod - 1s);
    EXPECT_EQ(chooser->status().source, "GeoClue");
    loop.advance(1s);
    EXPECT_TRUE(chooser->status().standIn);

    // grant() skips sources that are not updating, so this return shows that GeoClue is still
    // being asked while the walk stands in.
    geoclue.grant();
    EXPECT_EQ(chooser->status(), (LocationStatus{"GeoClue", State::Searching}));
}

TEST_F(LocationChooserTest, ForcedGeoClueNeverSwitchesAndShowsItsReason)
{
    // The port belongs to a running daemon, so the zero clients at the end mean that it was not
    // even tried. GeoClue is asked at once, with no probe to wait for.
    choose(LocationOption::Kind::GeoClue, gpsd.port(), true);
    EXPECT_TRUE(geoclue.watch().updatingLocation);
    EXPECT_EQ(chooser->status(), (LocationStatus{"GeoClue", State::Searching}));
    geoclue.fail(platform::GeoClueClient::kAccessDenied, "access denied");
    loop.advance(LocationChooser::kProbePeriod * 3);
    EXPECT_EQ(chooser->status(), (LocationStatus{"GeoClue", State::Lost, false, -1, "access denied"}));
    EXPECT_TRUE(collector.latitudes.empty()) << "no walk, and no daemon, behind forced GeoClue";
    EXPECT_EQ(gpsd.clients(), 0);
}

// What the screens get: the chooser's sources with the chosen headings.
class HeadingsOnTheChooserTest : public LocationChooserTest {
protected:
    // Hides the base's choose(). The source is dropped first, then the headings that wrapped it,
    // and only then is the chooser replaced. The sysfs root is an empty directory, so sensors of
    // the machine running the tests cannot change the outcome.
    void choose(LocationOption::Kind kind, HeadingOption heading, const std::string& port)
    {
        CommandLine line;
        line.location = {kind, "127.0.0.1", port};
        line.heading = heading;
        line.sysfsRoot = noSensors.path().string();
        source.reset();
        headings.reset();
        collector = {};
        chooser = std::make_unique<LocationChooser>(services, testsupport::shippedMagneticModel(), line.location);
        headings = std::make_unique<HeadingChooser>(services, testsupport::shippedMagneticModel(), line,
                                                    [] { return nullptr; });
        source = headings->withHeadings(chooser->makeSource());
        source->setDelegate(&collector);
        source->startUpdatingLocation();
        source->startUpdatingHeading();
    }

    testsupport::TemporaryDirectory noSensors{"no-sensors"};
    std::unique_ptr<HeadingChooser> headings;
};

TEST_F(HeadingsOnTheChooserTest, OnlyACompassOrAWalkAskedForGivesHeadings)
{
    struct Case {
        LocationOption::Kind location;
        HeadingOption heading;
        std::string shown;
        bool standIn;
    };
    const std::string nobody = unusedLoopbackPort();
    for (const Case& c : {Case{LocationOption::Kind::Auto, HeadingOption::Auto, "", false},
                          Case{LocationOption::Kind::Demo, HeadingOption::Auto, "demo compass", true},
                          Case{LocationOption::Kind::Auto, HeadingOption::Demo, "demo compass", true},
                          Case{LocationOption::Kind::Gpsd, HeadingOption::Demo, "demo compass", true}}) {
        SCOPED_TRACE(c.shown + (c.heading == HeadingOption::Demo ? " forced" : ""));
        choose(c.location, c.heading, nobody);
        // Two seconds beyond the probe leave the demo time to send headings.
        loop.advance(LocationChooser::kFirstProbe + 2s);
        EXPECT_EQ(collector.headings > 0, !c.shown.empty());
        EXPECT_EQ(headings->status().source, c.shown);
        EXPECT_EQ(headings->status().standIn, c.standIn);
    }
}

TEST_F(HeadingsOnTheChooserTest, TheStatusNamesTheDaemonsCompassUntilItsHeadingsAreLost)
{
    choose(LocationOption::Kind::Auto, HeadingOption::Auto, gpsd.port());
    ASSERT_TRUE(gpsd.waitForClients(1));
    probed();
    ASSERT_TRUE(daemonFixArrives());
    gpsd.send(R"({"class":"ATT","heading":42})"
              "\n");
    ASSERT_TRUE(loop.runUntil([&] { return collector.headings > 0; }));
    EXPECT_EQ(headings->status().source, "gpsd compass");
    EXPECT_FALSE(headings->status().standIn);

    gpsd.dropClient();
    ASSERT_TRUE(loop.runUntil([&] { return chooser->status().state == State::Lost; }));
    // After a full period the walk takes over, and the compass name has to go with the daemon.
    loop.advance(LocationChooser::kProbePeriod);
    ASSERT_TRUE(chooser->status().standIn);
    EXPECT_EQ(headings->status().source, "");
}
