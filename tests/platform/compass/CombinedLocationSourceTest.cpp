/*
 * Drives a combined location source over two scripted back-ends, one for fixes and one for
 * headings, and records what reaches its delegate. A fix pushed into the first sets the place at
 * which the magnetic model refers the second's headings to true north. The tests hold raw pointers
 * to both back-ends, because the combined source takes them over, and call the back-ends'
 * delegates directly, so the run loop is never advanced.
 */
#include "platform/ManualRunLoop.h"
#include "platform/compass/CombinedLocationSource.h"
#include "tests/platform/compass/FakeCompassTree.h"
#include "tests/support/ScriptedLocationSource.h"
#include "tests/support/ShippedData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace std::chrono;
using platform::HeadingEvent;

namespace {

// A heading back-end that sends nothing by itself: it keeps the last value given to each setter,
// and the test speaks through `delegate`, which is null until the combined source sets it.
struct ScriptedHeadings : platform::HeadingSource {
    void setDelegate(platform::LocationSourceDelegate* d) override { delegate = d; }
    bool headingAvailable() const override { return true; }
    void startUpdatingHeading() override { running = true; }
    void stopUpdatingHeading() override { running = false; }
    void setHeadingOrientation(int32_t code) override { orientation = code; }
    void setExpectedField(double microteslas, double horizontalMicroteslas) override
    {
        expected = microteslas;
        horizontal = horizontalMicroteslas;
    }
    platform::LocationSourceDelegate* delegate = nullptr;
    bool running = false;
    int32_t orientation = 1;
    double expected = 0;
    double horizontal = 0;
};

struct Recorder : platform::LocationSourceDelegate {
    // Adds one for a fix and nothing for null, so an empty callback can't pass for a fix.
    void locationUpdated(const platform::LocationFix* fix) override { fixes += fix != nullptr; }
    void headingUpdated(const HeadingEvent& event) override { headings.push_back(event); }
    void headingLost() override { ++headingLosses; }
    void locationFailed(const platform::LocationError& error) override { errors.push_back(error.code); }
    int fixes = 0;
    int headingLosses = 0;
    std::vector<HeadingEvent> headings;
    std::vector<int32_t> errors;
};

}  // namespace

TEST(CombinedLocationSource, FixesFromOneHeadingsFromTheOtherReferredToTrueNorthAtTheLastFix)
{
    platform::ManualRunLoop loop;
    platform::Services services;
    services.mainLoop = &loop;
    // A fixed date, because declination drifts with time and the expected values below are worked
    // out for the same moment.
    services.wallClock = [] { return sys_days(2026y / June / 1); };
    const auto& model = testsupport::shippedMagneticModel();
    platform::CompassStatus status;
    auto fixes = std::make_unique<platform::ScriptedLocationSource>();
    auto headings = std::make_unique<ScriptedHeadings>();
    // Taken before the moves below, which leave both unique_ptrs null.
    auto* f = fixes.get();
    auto* h = headings.get();
    platform::CombinedLocationSource combined(services, model, status, std::move(fixes), std::move(headings));
    Recorder recorder;
    combined.setDelegate(&recorder);

    combined.startUpdatingLocation();
    combined.startUpdatingHeading();
    combined.setHeadingOrientation(3);
    // The scripted fix source could be asked for headings too; the request must go to the heading
    // back-end alone.
    EXPECT_TRUE(f->updatingLocation);
    EXPECT_FALSE(f->updatingHeading);
    EXPECT_TRUE(h->running);
    EXPECT_EQ(h->orientation, 3);

    HeadingEvent event;
    event.magneticHeading = 350;
    event.trueHeading = 123;  // the back-end's own view is not used
    h->delegate->headingUpdated(event);
    ASSERT_EQ(recorder.headings.size(), 1u);
    // Without a fix there is no declination to add, so the true heading equals the magnetic 350.
    EXPECT_EQ(recorder.headings[0].trueHeading, 350);
    EXPECT_FALSE(status.trueHeadingFromModel);

    platform::LocationFix poor;  // no position: changes nothing
    // It is still handed on: the count of 2 fixes at the end includes this one.
    f->deliverFix(poor);
    h->delegate->headingUpdated(event);
    EXPECT_EQ(recorder.headings[1].trueHeading, 350);
    EXPECT_EQ(h->expected, 0);

    platform::LocationFix zurich{47.3663, 8.5432, 408, 5, 1, 90};
    f->deliverFix(zurich);
    h->delegate->headingUpdated(event);
    const double declination = model.degreesAt(47.3663, 8.5432, 408, services.now());
    ASSERT_GT(declination, 1);  // a few degrees east there
    // The sum has to wrap at 360: a declination of 3 gives 353, one of 12 would give 2.
    EXPECT_NEAR(recorder.headings[2].trueHeading, std::fmod(350 + declination, 360), 1e-9);
    EXPECT_EQ(recorder.headings[2].magneticHeading, 350);
    EXPECT_TRUE(status.trueHeadingFromModel);
    const auto field = model.fieldAt(47.3663, 8.5432, 408, platform::MagneticDeclination::decimalYear(services.now()));
    // The model gives nanoteslas and the heading source takes microteslas, hence the 1000: 48000
    // nT is 48 µT.
    EXPECT_NEAR(h->expected, std::hypot(field.north, field.east, field.down) / 1000, 1e-9);
    EXPECT_NEAR(h->horizontal, std::hypot(field.north, field.east) / 1000, 1e-9);
    EXPECT_EQ(recorder.fixes, 2);

    f->deliverError({7, "fixes"});
    h->delegate->locationFailed({21, "headings"});
    // Errors of both back-ends come through with their codes unchanged, in the order they were
    // raised.
    EXPECT_EQ(recorder.errors, (std::vector<int32_t>{7, 21}));
}

// The headings shown are the heading back-end's: only its loss is theirs.
TEST(CombinedLocationSource, HeadingsAreLostWithTheHeadingBackEndsCompassOnly)
{
    platform::ManualRunLoop loop;
    platform::Services services;
    services.mainLoop = &loop;
    platform::CompassStatus status;
    auto fixes = std::make_unique<platform::ScriptedLocationSource>();
    auto headings = std::make_unique<ScriptedHeadings>();
    auto* f = fixes.get();
    auto* h = headings.get();
    platform::CombinedLocationSource combined(services, testsupport::shippedMagneticModel(), status, std::move(fixes),
                                              std::move(headings));
    Recorder recorder;
    combined.setDelegate(&recorder);

    // Goes in by the fix back-end's delegate, and the combined source has to swallow it there.
    f->delegate()->headingLost();
    EXPECT_EQ(recorder.headingLosses, 0);
    h->delegate->headingLost();
    EXPECT_EQ(recorder.headingLosses, 1);
}
