/*
 * Drives LocationProvider through scripted sources and compares what listeners hear with lists of
 * short text lines. A fix goes from the source to the provider, past the AccuracyFilter, into one
 * record that is overwritten each time, and then to the listeners. The first fix after creation or
 * an error gives only its accuracy. The next three good ones are the warm-up, with raw speed but
 * held altitude and course, and steady fixes follow. Tests on StartedProvider begin past the
 * swallowed fix; those on the plain fixture create and start their providers themselves.
 */
#include "core/LocationProvider.h"
#include "tests/core/RecordingListener.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using platform::LocationFix;
using platform::ScriptedLocationSource;
using Events = std::vector<std::string>;

namespace {

// Altitude 300 and course 90 are fixed and differ from the 0 of a new record. A test can so tell a
// steady fix, which writes them, from a warm-up fix, which leaves the record's old values
// standing.
LocationFix fixWith(double accuracy, double speed = 2, double latitude = 10, double longitude = 20)
{
    LocationFix fix;
    fix.horizontalAccuracy = accuracy;
    fix.speed = speed;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.altitude = 300;
    fix.course = 90;
    return fix;
}

// Every provider gets a scripted source that the test can reach.
class LocationProviderTest : public ::testing::Test {
protected:
    std::unique_ptr<LocationProvider> makeProvider()
    {
        return std::make_unique<LocationProvider>(fakes.services, filter);
    }

    testsupport::TestServices fakes;
    // One filter for every provider that a test makes, so the warm-up count is shared between
    // them. The fixture is built anew for each test, so no count carries over.
    std::shared_ptr<AccuracyFilter> filter = std::make_shared<AccuracyFilter>();
    std::vector<ScriptedLocationSource*>& sources = fakes.sources;
};

// A started provider with one listener, past the fix that creation swallows.
class StartedProvider : public LocationProviderTest {
protected:
    void SetUp() override
    {
        LocationProviderTest::SetUp();
        provider = makeProvider();
        provider->registerForLocationUpdate(&listener);
        provider->start();
        // This fix reaches the listener as an accuracy alone and does not count towards the
        // warm-up, so the first three good fixes of a test are still warm-up fixes. The line it
        // leaves is cleared next.
        source().deliverFix(fixWith(5));
        listener.clear();
    }
    ScriptedLocationSource& source() { return *sources.at(0); }

    std::unique_ptr<LocationProvider> provider;
    RecordingListener listener;
};

}  // namespace

TEST_F(LocationProviderTest, NewProviderHoldsEmptyRecordsAndIsInactive)
{
    LocationProvider provider(fakes.services, filter);
    EXPECT_FALSE(provider.isActive());
    // Speed starts at -1 while the other values checked here read 0. The source exists from
    // creation on, but has no delegate until the provider is started.
    EXPECT_EQ(provider.lInfo()->speed(), -1);
    for (double value :
         {provider.lInfo()->latitude(), provider.lInfo()->longitude(), provider.lInfo()->altitude(),
          provider.lInfo()->course(), provider.lInfo()->horizontalAccuracy(), provider.cInfo()->magneticHeading(),
          provider.cInfo()->trueHeading(), provider.cInfo()->magneticFieldStength()})
        EXPECT_EQ(value, 0);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_FALSE(sources[0]->updatingLocation);
    EXPECT_EQ(sources[0]->delegate(), nullptr);
}

TEST_F(LocationProviderTest, StartConfiguresTheSourceAndStartsBothUpdates)
{
    LocationProvider provider(fakes.services, filter);
    provider.start();
    ScriptedLocationSource& source = *sources[0];
    EXPECT_EQ(source.desiredAccuracy, platform::LocationAccuracy::BestForNavigation);
    EXPECT_EQ(source.distanceFilter, platform::kDistanceFilterNone);
    EXPECT_EQ(source.delegate(), &provider);
    EXPECT_EQ(source.authorizationRequests, 1);
    EXPECT_TRUE(source.updatingLocation);
    EXPECT_TRUE(source.updatingHeading);
    EXPECT_TRUE(provider.isActive());
    EXPECT_TRUE(source.delegate()->shouldDisplayHeadingCalibration());
}

TEST_F(LocationProviderTest, ServicesOffAtStartFailOnceButHeadingsStillRun)
{
    LocationProvider provider(fakes.services, filter);
    RecordingListener listener;
    // Registered before the start, because start() itself reports the failure when services are
    // off. It then asks for no authorization but still starts the headings. The field 3, 4, 0 has
    // the magnitude 5 seen in the last line.
    provider.registerForLocationUpdate(&listener);
    sources[0]->servicesEnabled = false;
    provider.start();

    EXPECT_EQ(listener.events(), Events{"failed"});
    EXPECT_FALSE(provider.isActive());
    EXPECT_FALSE(sources[0]->updatingLocation);
    EXPECT_EQ(sources[0]->authorizationRequests, 0);
    ASSERT_TRUE(sources[0]->deliverHeading({10, 12, 3, 4, 0}));
    EXPECT_EQ(listener.events(), (Events{"failed", "compass 10 12 5"}));
}

TEST_F(LocationProviderTest, NoHeadingUpdatesWithoutACompass)
{
    LocationProvider provider(fakes.services, filter);
    // Set before the start, because that is when the heading updates would begin. Location updates
    // run without a compass.
    sources[0]->hasHeading = false;
    provider.start();
    EXPECT_EQ(sources[0]->headingStarts, 0);
    EXPECT_TRUE(provider.isActive());
}

TEST_F(LocationProviderTest, FirstFixAfterCreationGivesOnlyItsAccuracy)
{
    LocationProvider provider(fakes.services, filter);
    RecordingListener listener;
    provider.registerForLocationUpdate(&listener);
    provider.start();
    // The position 1 2 never shows up in the events. The second fix is the first of the warm-up:
    // it gives its own position and speed, but altitude and course stay at the new record's 0.
    sources[0]->deliverFix(fixWith(5, 2, 1, 2));
    sources[0]->deliverFix(fixWith(6, 3, 4, 5));
    EXPECT_EQ(listener.events(), (Events{"acc 5", "acc 6", "loc 4 5 spd 3 alt 0 crs 0 acc 6"}));
}

// One row: fixes delivered after the swallowed first one, and what the
// listener then sees. "-" stands for an update without a location.
struct FilterCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<LocationFix> fixes;
    Events expected;
};

// StartedProvider already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class FilterTable : public StartedProvider, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTable, DeliversWhatTheFilterAccepts)
{
    for (const LocationFix& fix : GetParam().fixes) {
        // NaN is unequal even to itself, so the marker has to be found with isnan. The row that
        // passes NaN as an accuracy keeps latitude 10 and is delivered as a real fix.
        if (std::isnan(fix.latitude))
            source().deliverNoFix();
        else
            source().deliverFix(fix);
    }
    EXPECT_EQ(listener.events(), GetParam().expected);
}

const LocationFix kNoFix = [] {
    LocationFix fix;
    fix.latitude = std::numeric_limits<double>::quiet_NaN();
    return fix;
}();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// An accepted fix gives two lines, its accuracy and then its location; a rejected one gives the
// accuracy alone. In the first row the fixes of 5, 6 and 7 are the warm-up and report speed -1 as
// it came. The fix of 8 is steady: its -1 becomes 0, and 300 and 90 enter the record. The limit of
// 50 is included, 50.01 is not. An accuracy of 0 is steady even as the second fix, and the fixes
// after it still show its 300 and 90.
INSTANTIATE_TEST_SUITE_P(
    LocationProvider, FilterTable,
    ::testing::Values(
        FilterCase{"WarmUpOfThreeThenSteady",
                   {fixWith(5, -1), fixWith(6, -1), fixWith(7, -1), fixWith(8, -1), fixWith(9, 4)},
                   {"acc 5", "loc 10 20 spd -1 alt 0 crs 0 acc 5", "acc 6", "loc 10 20 spd -1 alt 0 crs 0 acc 6",
                    "acc 7", "loc 10 20 spd -1 alt 0 crs 0 acc 7", "acc 8", "loc 10 20 spd 0 alt 300 crs 90 acc 8",
                    "acc 9", "loc 10 20 spd 4 alt 300 crs 90 acc 9"}},
        FilterCase{"ExactlyFiftyPasses", {fixWith(50)}, {"acc 50", "loc 10 20 spd 2 alt 0 crs 0 acc 50"}},
        FilterCase{"PoorFixesAndNoFixRejected",
                   {fixWith(50.01), fixWith(-1), kNoFix, fixWith(kNaN)},
                   {"acc 50.01", "acc -1", "acc -1", "acc nan"}},
        FilterCase{"PoorFixRestartsTheWarmUp",
                   {fixWith(5), fixWith(5), fixWith(5), fixWith(5), fixWith(80), fixWith(5, -1, 1, 1)},
                   {"acc 5", "loc 10 20 spd 2 alt 0 crs 0 acc 5", "acc 5", "loc 10 20 spd 2 alt 0 crs 0 acc 5", "acc 5",
                    "loc 10 20 spd 2 alt 0 crs 0 acc 5", "acc 5", "loc 10 20 spd 2 alt 300 crs 90 acc 5", "acc 80",
                    // warm-up again: raw speed, altitude and course of the last steady fix
                    "acc 5", "loc 1 1 spd -1 alt 300 crs 90 acc 5"}},
        FilterCase{"ZeroAccuracyIsSteadyWithoutCounting",
                   {fixWith(5), fixWith(0, -1), fixWith(5), fixWith(5), fixWith(5)},
                   {"acc 5", "loc 10 20 spd 2 alt 0 crs 0 acc 5", "acc 0", "loc 10 20 spd 0 alt 300 crs 90 acc 0",
                    "acc 5", "loc 10 20 spd 2 alt 300 crs 90 acc 5", "acc 5", "loc 10 20 spd 2 alt 300 crs 90 acc 5",
                    "acc 5", "loc 10 20 spd 2 alt 300 crs 90 acc 5"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The warm-up's records say so, for listeners that must not take their
// altitude for the fix's own; the vertical accuracy comes with the altitude.
TEST_F(StartedProvider, WarmUpRecordsAreMarkedAndKeepTheSteadyVerticalAccuracy)
{
    // Each pair is read right after its fix, since the next one overwrites the same record. The
    // vertical accuracies 6, 7 and 8 come during the warm-up and leave -1 standing; the fourth fix
    // is steady and writes 9.
    std::vector<std::pair<bool, double>> seen;
    for (double vertical : {6.0, 7.0, 8.0, 9.0}) {
        LocationFix fix = fixWith(5);
        fix.verticalAccuracy = vertical;
        source().deliverFix(fix);
        seen.emplace_back(provider->lInfo()->isWarmUp(), provider->lInfo()->verticalAccuracy());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<bool, double>>{{true, -1}, {true, -1}, {true, -1}, {false, 9}}));
}

TEST_F(StartedProvider, ErrorSwallowsTheNextFixAndRestartsTheWarmUp)
{
    // Three warm-up fixes and a steady one put 300 and 90 into the record before the error. They
    // come back in the last expected line beside the raw speed -1, so the error restarts the
    // warm-up but does not empty the record.
    for (int i = 0; i < 4; ++i)
        source().deliverFix(fixWith(5));
    listener.clear();

    source().deliverError({1, "denied"});
    source().deliverFix(fixWith(5));
    source().deliverFix(fixWith(5, -1));
    EXPECT_EQ(listener.events(), (Events{"failed", "acc 5", "acc 5", "loc 10 20 spd -1 alt 300 crs 90 acc 5"}));
}

TEST_F(StartedProvider, StopAndStartResumeTheFilterWhereItStood)
{
    // One warm-up fix before the stop. The three after the restart are then the second, the third
    // and the first steady one, and none of them is swallowed. Each of the four gives two lines,
    // so the locations stand at 1, 3, 5 and 7.
    source().deliverFix(fixWith(5));
    provider->stop();
    EXPECT_FALSE(provider->isActive());
    EXPECT_FALSE(source().updatingLocation);
    EXPECT_FALSE(source().updatingHeading);
    // A fix sent while stopped adds no line and does not count, or the numbers below would be off
    // by one fix.
    EXPECT_FALSE(source().deliverFix(fixWith(5)));

    provider->start();
    source().deliverFix(fixWith(5));
    source().deliverFix(fixWith(5));
    source().deliverFix(fixWith(5));
    const Events& seen = listener.events();
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[5], "loc 10 20 spd 2 alt 0 crs 0 acc 5");     // third warm-up fix
    EXPECT_EQ(seen[7], "loc 10 20 spd 2 alt 300 crs 90 acc 5");  // first steady one
}

TEST_F(StartedProvider, HeadingEventsPassUnfilteredWithTheFieldMagnitude)
{
    // The field 2, 3, 6 has the magnitude 7, the square root of 4 + 9 + 36. The same heading sent
    // twice is reported twice, so repeats are not dropped.
    source().deliverHeading({359.5, 1.5, 2, 3, 6});
    source().deliverHeading({359.5, 1.5, 2, 3, 6});
    EXPECT_EQ(listener.events(), (Events{"compass 359.5 1.5 7", "compass 359.5 1.5 7"}));
    EXPECT_EQ(listener.lastCompass, provider->cInfo());
}

// A heading outlives no source: the record is zeroed before listeners hear.
TEST_F(StartedProvider, ALostHeadingZeroesTheRecordAndTellsTheListeners)
{
    // The magnitude is the square root of 400 + 900 + 1600 = 2900, rounded to the nine significant
    // digits that RecordingListener prints.
    source().deliverHeading({120, 122, 20, 30, 40});
    source().delegate()->headingLost();
    EXPECT_EQ(listener.events(), (Events{"compass 120 122 53.8516481", "compass lost"}));
    EXPECT_EQ(provider->cInfo()->magneticHeading(), 0);
    EXPECT_EQ(provider->cInfo()->trueHeading(), 0);
    EXPECT_EQ(provider->cInfo()->magneticFieldStength(), 0);
}

TEST_F(StartedProvider, HeadingOrientationReachesTheSource)
{
    provider->updateHeadingOrientation(3);
    EXPECT_EQ(source().headingOrientation, 3);
}

TEST_F(StartedProvider, ListenersInRegistrationOrderAccuracyFirst)
{
    // Both listeners write to one list, which gives the order between them; the fixture's own
    // listener is registered too but keeps its lines to itself. A listener registered twice is
    // called twice, and the accuracy goes to the whole round before the location does.
    Events shared;
    RecordingListener first(&shared, "first"), second(&shared, "second");
    provider->registerForLocationUpdate(&first);
    provider->registerForLocationUpdate(&second);
    provider->registerForLocationUpdate(&first);
    source().deliverFix(fixWith(5));
    EXPECT_EQ(shared, (Events{"first acc 5", "second acc 5", "first acc 5", "first loc 10 20 spd 2 alt 0 crs 0 acc 5",
                              "second loc 10 20 spd 2 alt 0 crs 0 acc 5", "first loc 10 20 spd 2 alt 0 crs 0 acc 5"}));

    shared.clear();
    // After two calls neither of the two registrations of first is left, and second still hears
    // the error.
    provider->deregisterFromLocationUpdate(&first);
    provider->deregisterFromLocationUpdate(&first);
    source().deliverError();
    EXPECT_EQ(shared, Events{"second failed"});
}

TEST_F(StartedProvider, ListenersOnlyGetWhatTheyImplement)
{
    struct CompassOnly : LocationListener {
        int headings = 0;
        void updatedCompassInfoReceived(CompassInfo*) override { ++headings; }
    } compassOnly;
    // The base class can be used as it is: its callbacks have default bodies, so a listener
    // overrides just those it needs.
    LocationListener silent;
    provider->registerForLocationUpdate(&compassOnly);
    provider->registerForLocationUpdate(&silent);
    source().deliverFix(fixWith(5));
    source().deliverError();
    source().deliverHeading({});
    EXPECT_EQ(compassOnly.headings, 1);
}

TEST_F(StartedProvider, EveryCallbackHandsTheSameRecordOverwrittenInPlace)
{
    source().deliverFix(fixWith(5, 1, 1, 1));
    // Listeners get a pointer to the provider's own record, not a copy. One that wants to keep an
    // earlier position has to copy the values before the next fix, as 7 and 8 replace 1 and 1
    // here.
    LocationInfo* kept = listener.lastLocation;
    ASSERT_EQ(kept, provider->lInfo());
    source().deliverFix(fixWith(5, 1, 7, 8));
    EXPECT_EQ(listener.lastLocation, kept);
    EXPECT_EQ(kept->latitude(), 7);
    EXPECT_EQ(kept->longitude(), 8);
}

TEST_F(LocationProviderTest, TwoProvidersShareOneWarmUp)
{
    Events shared;
    RecordingListener mainScreen(&shared, "main"), camera(&shared, "camera");
    LocationProvider first(fakes.services, filter), second(fakes.services, filter);
    first.registerForLocationUpdate(&mainScreen);
    second.registerForLocationUpdate(&camera);
    first.start();
    second.start();
    ScriptedLocationSource& a = *sources[0];
    ScriptedLocationSource& b = *sources[1];

    a.deliverFix(fixWith(5));  // swallowed by each provider's own failure state
    b.deliverFix(fixWith(5));
    // The count runs across both providers: a, b and a again bring it to three. The next fix on b
    // is therefore steady, although b had only one warm-up fix of its own.
    a.deliverFix(fixWith(5));
    b.deliverFix(fixWith(5));
    a.deliverFix(fixWith(5));  // the third warm-up fix in the process
    shared.clear();
    b.deliverFix(fixWith(5));
    EXPECT_EQ(shared, (Events{"camera acc 5", "camera loc 10 20 spd 2 alt 300 crs 90 acc 5"}));

    // A reset by one provider restarts the warm-up for the other; the
    // failure state stays with the provider that saw the error.
    a.deliverError();
    // These three would be a whole warm-up for b, yet its next fix still reports the raw speed -1.
    // The swallowed fix on a, which comes in between, restarts the shared count as well. The 300
    // and 90 are held in b's own record from its steady fix above.
    for (int i = 0; i < 3; ++i)
        b.deliverFix(fixWith(5));
    shared.clear();
    a.deliverFix(fixWith(5));
    b.deliverFix(fixWith(5, -1));
    EXPECT_EQ(shared, (Events{"main acc 5", "camera acc 5", "camera loc 10 20 spd -1 alt 300 crs 90 acc 5"}));
}
