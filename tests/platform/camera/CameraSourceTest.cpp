/*
 * Drives the camera base class through a fake device, with the test thread playing both the device
 * and its user. Setters and commits lead to locked calls on the device, whose exposure completions
 * queue up until the test releases them. Frames are pushed in by hand and reach the handlers
 * directly, whereas a failure is told once the manual run loop is run. The cases cover exposure,
 * clamping, capture, mirroring and focus.
 */
#include "platform/CameraSource.h"
#include "platform/ManualRunLoop.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using platform::CameraPosition;
using platform::CapturePreset;
using platform::CustomExposure;
using platform::ExposureTime;

// A device that does what the test says: locks fail on request, and the
// completion of each exposure request waits for the test.
class FakeCamera final : public platform::CameraSource {
public:
    explicit FakeCamera(platform::RunLoop& loop) : CameraSource(loop, CapturePreset::High, CameraPosition::Back) {}

    // ISO 10 to 1000 and exposure times 1/1000 to 1/2. The fake does not apply these limits
    // itself, so its record shows what the base class passed.
    platform::CameraFormat activeFormat() const override { return {10, 1000, {1, 1000}, {1, 2}, 4, 2}; }

    void push(platform::VideoFrame frame) { deliver(std::move(frame)); }
    void breakDown(const std::string& why) { fail(why); }
    // Needs a request outstanding, as front() on an empty queue is undefined. The entry is taken
    // off before it is called, so a callback that commits again finds the queue in order. The
    // newest request is reported as applied, which is the one being completed as long as one is in
    // flight at a time.
    void completeOldest()
    {
        auto done = std::move(completions.front());
        completions.pop_front();
        done(requests.back());
    }

    // Number of coming lock attempts to refuse; each refusal uses one up.
    int failingLocks = 0;
    bool locked = false;
    bool hasFront = true;
    std::vector<CustomExposure> requests;
    std::deque<std::function<void(const CustomExposure&)>> completions;
    std::optional<platform::FocusPoint> focus;
    int begun = 0;
    int ended = 0;

protected:
    bool lockForConfiguration() override
    {
        if (failingLocks > 0) {
            --failingLocks;
            return false;
        }
        return locked = true;
    }
    void unlockForConfiguration() override { locked = false; }
    // Keeps the callback instead of calling it, so the request stays in flight until
    // completeOldest.
    void setExposureModeCustom(const CustomExposure& wanted, std::function<void(const CustomExposure&)> done) override
    {
        EXPECT_TRUE(locked);
        requests.push_back(wanted);
        completions.push_back(std::move(done));
    }
    bool isFocusPointOfInterestSupported() const override { return true; }
    void setFocusPoint(platform::FocusPoint point) override { focus = point; }
    // The back camera can be attached at any time; clearing hasFront makes a rotation to the front
    // fail.
    bool attach(CameraPosition position, CapturePreset) override
    {
        return position == CameraPosition::Back || hasFront;
    }
    void beginCapture() override { ++begun; }
    void endCapture() override { ++ended; }
};

// One step of a script: set the pending ISO or time, commit, let the device
// complete its oldest request, or make the next lock fail.
struct Step {
    enum Kind { Iso, Time, Commit, Complete, FailLock } kind;
    float iso = 0;
    ExposureTime time{};
};
Step iso(float value) { return {Step::Iso, value, {}}; }
Step time(int32_t numerator, int32_t denominator) { return {Step::Time, 0, {numerator, denominator}}; }
const Step commit{Step::Commit};
const Step complete{Step::Complete};
const Step failLock{Step::FailLock};

// Lists the steps, the requests the device must have received in order, and the two flags expected
// after the last step.
struct ExposureCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<CustomExposure> requests;
    bool pendingAfter;
    bool inFlightAfter;
};

// Plays each script on a new camera, then compares the device's record and the camera's flags with
// what the case expects.
TEST(CameraSourceExposure, FollowsThePendingRules)
{
    // A value that was not set goes out as zero, so ISO 300 alone is requested as {300, {0, 0}}.
    // Times are compared by products: 2/128 and 1/64 both give 128, while 1/12 and 1/64 give 64
    // and 12. With a zero denominator both products would be 0, so such a time must be made
    // unequal even to itself. In the case that drops values, 900 is set while 300 is in flight;
    // the completion clears its mark, and the last commit finds nothing to send.
    const std::vector<ExposureCase> cases = {
        {"nothing pending: commit asks nothing", {commit}, {}, false, false},
        {"ISO and time committed together", {iso(300), time(1, 64), commit}, {{300, {1, 64}}}, true, true},
        {"completion clears both marks", {iso(300), time(1, 64), commit, complete}, {{300, {1, 64}}}, false, false},
        {"ISO within 0.00001 of the pending one is no change",
         {iso(300), commit, complete, iso(300.000005f), commit},
         {{300, {0, 0}}},
         false,
         false},
        {"ISO 0.001 away is a change",
         {iso(300), commit, complete, iso(300.001f), commit},
         {{300, {0, 0}}, {300.001f, {0, 0}}},
         true,
         true},
        {"2/128 equals 1/64 by cross-multiplication",
         {time(1, 64), commit, complete, time(2, 128), commit},
         {{0, {1, 64}}},
         false,
         false},
        {"1/12 after 1/64 is a change, with the ISO that was pending",
         {iso(300), time(1, 64), commit, complete, time(1, 12), commit},
         {{300, {1, 64}}, {300, {1, 12}}},
         true,
         true},
        {"a zero denominator equals nothing",
         {time(1, 0), commit, complete, time(1, 0), commit},
         {{0, {1, 0}}, {0, {1, 0}}},
         true,
         true},
        {"no second commit while one is in flight", {iso(300), commit, iso(900), commit}, {{300, {0, 0}}}, true, true},
        {"completion drops what was set while in flight",
         {iso(300), commit, iso(900), commit, complete, commit},
         {{300, {0, 0}}},
         false,
         false},
        {"a failed lock keeps the values pending", {failLock, iso(300), time(1, 12), commit}, {}, true, false},
        {"the next commit after a failed lock sends them",
         {failLock, iso(300), time(1, 12), commit, commit},
         {{300, {1, 12}}},
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ManualRunLoop loop;
        FakeCamera camera(loop);
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Iso:
                camera.setPendingISO(step.iso);
                break;
            case Step::Time:
                camera.setPendingExposureTime(step.time);
                break;
            case Step::Commit:
                camera.commitExposure();
                break;
            case Step::Complete:
                camera.completeOldest();
                break;
            case Step::FailLock:
                // Takes effect at the next commit, because setting a pending value does not lock
                // the device.
                ++camera.failingLocks;
                break;
            }
        }
        // Fatal on a mismatch, since the loop below indexes both lists.
        ASSERT_EQ(camera.requests.size(), c.requests.size());
        for (std::size_t i = 0; i < c.requests.size(); ++i) {
            EXPECT_FLOAT_EQ(camera.requests[i].iso, c.requests[i].iso) << i;
            EXPECT_EQ(camera.requests[i].duration.numerator, c.requests[i].duration.numerator) << i;
            EXPECT_EQ(camera.requests[i].duration.denominator, c.requests[i].duration.denominator) << i;
        }
        EXPECT_EQ(camera.isExposurePending(), c.pendingAfter);
        EXPECT_EQ(camera.isExposureInFlight(), c.inFlightAfter);
        // Whatever the outcome, a lock that was taken must have been given back.
        EXPECT_FALSE(camera.locked);
    }
}

// A commit alone does not count as custom exposure; the device's completion makes it so. The
// handler must already see the request as no longer in flight, so that it could commit the next
// one.
TEST(CameraSourceExposure, CompletionIsToldAndTheDeviceLeavesAutomaticExposure)
{
    platform::ManualRunLoop loop;
    FakeCamera camera(loop);
    int told = 0;
    camera.setExposureCompletionHandler([&] {
        ++told;
        EXPECT_FALSE(camera.isExposureInFlight());
    });
    EXPECT_FALSE(camera.customExposure());
    camera.setPendingISO(500);
    camera.setPendingExposureTime({1, 12});
    camera.commitExposure();
    EXPECT_FALSE(camera.customExposure());
    camera.completeOldest();
    EXPECT_EQ(told, 1);
    ASSERT_TRUE(camera.customExposure());
    EXPECT_FLOAT_EQ(camera.customExposure()->iso, 500);

    camera.rotateCamera();
    EXPECT_EQ(camera.cameraPosition(), CameraPosition::Front);
    EXPECT_FALSE(camera.customExposure()) << "a newly attached device starts in automatic exposure";
}

TEST(CameraSourceExposure, ValuesAreClampedIntoTheFormat)
{
    // The shortest time is 125/1000000, or 1/8000, and the longest lies just under 1/3.
    const platform::CameraFormat format{32, 3072, {125, 1'000'000}, {333'333, 1'000'000}, 0, 0};
    struct Case {
        CustomExposure wanted;
        float iso;
        ExposureTime duration;
    } cases[] = {
        {{500, {1, 64}}, 500, {1, 64}},
        {{1, {1, 64}}, 32, {1, 64}},
        {{99999, {1, 64}}, 3072, {1, 64}},
        {{500, {2, 1}}, 500, {333'333, 1'000'000}},
        {{500, {1, 0}}, 500, {333'333, 1'000'000}},
        {{500, {-1, 8}}, 500, {333'333, 1'000'000}},
        {{500, {1, 100'000}}, 500, {125, 1'000'000}},
    };
    for (const auto& c : cases) {
        const CustomExposure applied = platform::clampToFormat(c.wanted, format);
        EXPECT_FLOAT_EQ(applied.iso, c.iso);
        EXPECT_EQ(applied.duration.numerator, c.duration.numerator)
            << c.wanted.duration.numerator << "/" << c.wanted.duration.denominator;
        EXPECT_EQ(applied.duration.denominator, c.duration.denominator);
    }
}

platform::VideoFrame twoPixels()
{
    platform::VideoFrame frame = platform::VideoFrame::black(2, 1);
    // Byte 0 of the row is the left pixel's red. Mirroring swaps the two pixels, so the same byte
    // then reads 0.
    frame.row(0)[0] = 200;  // red left, black right
    return frame;
}

// The frame pushed during the pause fills the still but leaves the preview count at 1. The run
// loop is not run here, so both callbacks must come directly.
TEST(CameraSourceCapture, PauseHoldsThePreviewButNotTheStill)
{
    platform::ManualRunLoop loop;
    FakeCamera camera(loop);
    int frames = 0;
    camera.setFrameHandler([&](const platform::SharedFrame&) { ++frames; });
    camera.push(twoPixels());
    EXPECT_EQ(frames, 0) << "not started";

    camera.startCameraCapture();
    camera.push(twoPixels());
    EXPECT_EQ(frames, 1);
    camera.pauseCameraCapture();
    platform::SharedFrame still;
    camera.capturePhoto([&](platform::SharedFrame frame, std::optional<std::string> error) {
        still = frame;
        EXPECT_FALSE(error);
    });
    camera.push(twoPixels());
    EXPECT_EQ(frames, 1);
    ASSERT_TRUE(still);
    camera.resumeCameraCapture();
    camera.push(twoPixels());
    EXPECT_EQ(frames, 2);

    camera.stopCameraCapture();
    EXPECT_EQ(camera.ended, 1);
    std::optional<std::string> refused;
    // With capture stopped no frame will come, so the request is answered with an error before
    // capturePhoto returns.
    camera.capturePhoto([&](platform::SharedFrame frame, std::optional<std::string> error) {
        EXPECT_FALSE(frame);
        refused = error;
    });
    EXPECT_TRUE(refused);
}

// The back camera's frame keeps 200 on the left despite the setting, the front one is flipped to
// 0, and with mirroring off the front gives 200 again. Capture begins twice, at the start and at
// the rotation.
TEST(CameraSourceCapture, MirrorsOnlyTheCameraItIsSetFor)
{
    platform::ManualRunLoop loop;
    FakeCamera camera(loop);
    std::vector<uint8_t> leftRed;
    camera.setFrameHandler([&](const platform::SharedFrame& frame) { leftRed.push_back(frame->row(0)[0]); });
    camera.setHorizontallyMirrorFrontFacingCamera(true);
    camera.startCameraCapture();
    camera.push(twoPixels());
    camera.rotateCamera();
    camera.push(twoPixels());
    camera.setHorizontallyMirrorFrontFacingCamera(false);
    camera.push(twoPixels());
    EXPECT_EQ(leftRed, (std::vector<uint8_t>{200, 0, 200}));
    EXPECT_EQ(camera.begun, 2) << "re-attached while running";
}

// The position may change only after the other camera has been attached; here that is refused, so
// Back remains.
TEST(CameraSourceCapture, RotateWithoutAnotherCameraStays)
{
    platform::ManualRunLoop loop;
    FakeCamera camera(loop);
    camera.hasFront = false;
    camera.rotateCamera();
    EXPECT_EQ(camera.cameraPosition(), CameraPosition::Back);
}

// A failure is final for this source: a later start leaves it stopped, and the message can still
// be read.
TEST(CameraSourceCapture, AFailureStopsCaptureAndIsToldOnTheLoop)
{
    platform::ManualRunLoop loop;
    FakeCamera camera(loop);
    std::optional<std::string> told;
    camera.setFailureHandler([&](const std::string& why) { told = why; });
    camera.startCameraCapture();
    camera.breakDown("device vanished");
    EXPECT_FALSE(told) << "told on the loop, not on the capture thread";
    loop.runPending();
    EXPECT_EQ(told, "device vanished");
    EXPECT_FALSE(camera.isRunning());
    camera.startCameraCapture();
    EXPECT_FALSE(camera.isRunning());
    EXPECT_EQ(camera.failure(), "device vanished");
}

TEST(CameraSourceFocus, AFailedLockSetsNothing)
{
    platform::ManualRunLoop loop;
    FakeCamera camera(loop);
    // One refusal, so the same request fails first and then succeeds.
    camera.failingLocks = 1;
    EXPECT_FALSE(camera.setFocusPointOfInterest({0.25, 0.75}));
    EXPECT_FALSE(camera.focus);
    EXPECT_TRUE(camera.setFocusPointOfInterest({0.25, 0.75}));
    ASSERT_TRUE(camera.focus);
    // The coordinates differ, so swapping x and y would show.
    EXPECT_DOUBLE_EQ(camera.focus->y, 0.75);
    EXPECT_FALSE(camera.locked);
}

}  // namespace
