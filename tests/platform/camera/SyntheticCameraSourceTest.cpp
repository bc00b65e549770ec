/*
 * Runs the synthetic camera on a ManualRunLoop, so that frames come from advancing virtual time
 * and not from waiting. The fixture starts capture before each test, and its helpers advance the
 * loop by one frame interval and then collect the frame stamped with the new time. The tests
 * compare whole pictures or their mean level to see that exposure, motion and the change of camera
 * take effect.
 */
#include "platform/ManualRunLoop.h"
#include "platform/camera/synthetic/SyntheticCameraSource.h"
#include "tests/platform/camera/FrameCollector.h"

#include <gtest/gtest.h>

namespace {

using platform::CameraPosition;
using platform::CapturePreset;
using platform::SyntheticCameraSource;
using testsupport::FrameCollector;

// The camera is declared last and so is destroyed first, while the loop and the collector that its
// handler feeds still exist.
struct Synthetic : ::testing::Test {
    platform::ManualRunLoop loop;
    FrameCollector frames;
    SyntheticCameraSource camera{loop, CapturePreset::Preset640x480, CameraPosition::Back};

    void SetUp() override
    {
        camera.setFrameHandler(frames.handler());
        camera.startCameraCapture();
    }

    // The next frame, after one frame interval of virtual time.
    platform::SharedFrame nextFrame()
    {
        loop.advance(SyntheticCameraSource::kFrameInterval);
        // Asking by time keeps a frame from an earlier interval from being taken for this one.
        auto frame = frames.waitForFrameAt(loop.now());
        EXPECT_TRUE(frame);
        return frame;
    }

    // Applies an exposure as the night-vision modes do and returns a frame
    // taken with it.
    platform::SharedFrame frameWith(float iso, platform::ExposureTime time)
    {
        camera.setPendingISO(iso);
        camera.setPendingExposureTime(time);
        camera.commitExposure();
        // The commit completes only as the loop advances; after one interval it must no longer be
        // in flight.
        loop.advance(SyntheticCameraSource::kFrameInterval);
        EXPECT_FALSE(camera.isExposureInFlight());
        // One frame is dropped, as it may still belong to the exposure before.
        nextFrame();
        return nextFrame();
    }
};

TEST_F(Synthetic, FramesFollowTheLoopsClock)
{
    camera.setOutputImageOrientation(platform::ImageOrientation::Portrait);
    // Runs what is due without moving the clock, so a frame here would be too early.
    loop.runPending();
    EXPECT_EQ(frames.count(), 0u) << "no frame before its time";
    const auto frame = nextFrame();
    EXPECT_EQ(frame->time, loop.now());
    EXPECT_EQ(frame->width, 480);
    EXPECT_EQ(frame->height, 640);

    camera.stopCameraCapture();
    loop.advance(std::chrono::seconds(1));
    EXPECT_EQ(frames.count(), 1u);
}

TEST_F(Synthetic, NormHighAndMaxAreClearlyBrighterInTurn)
{
    const platform::IsoRange range = camera.isoRange();
    const platform::CameraFormat format = camera.activeFormat();
    // High gets 64 / 12, about 5.3 times the exposure time of Norm, and a higher ISO as well; the
    // test asks for no more than twice the level.
    const double norm = testsupport::meanLevel(*frameWith(range.low + (range.high - range.low) * 0.333f, {1, 64}));
    const double high = testsupport::meanLevel(*frameWith(range.low + (range.high - range.low) * 0.8f, {1, 12}));
    const double max = testsupport::meanLevel(
        *frameWith(format.maxISO, {int32_t(format.maxExposureDuration.value), format.maxExposureDuration.timescale}));
    EXPECT_GT(high, 2 * norm) << norm << " " << high;
    EXPECT_GT(max, 1.5 * high) << high << " " << max;
    EXPECT_LT(max, 200) << "lit, not white";
}

TEST_F(Synthetic, TheSceneMovesAndHasGrain)
{
    const auto first = nextFrame();
    loop.advance(60 * SyntheticCameraSource::kFrameInterval);
    const auto later = nextFrame();
    int differing = 0;
    for (std::size_t i = 0; i < first->pixels.size(); ++i)
        differing += first->pixels[i] != later->pixels[i];
    EXPECT_GT(differing, int(first->pixels.size() / 10));
}

TEST_F(Synthetic, TheFrontCameraHasItsOwnRangesAndStartsAutomatic)
{
    const platform::CameraFormat rear = camera.activeFormat();
    // Gives the rear camera a custom exposure, so that the rotation has one to clear.
    frameWith(rear.maxISO, {1, 12});
    ASSERT_TRUE(camera.customExposure());
    camera.rotateCamera();
    const platform::CameraFormat front = camera.activeFormat();
    EXPECT_EQ(camera.cameraPosition(), CameraPosition::Front);
    EXPECT_LT(front.maxISO, rear.maxISO);
    EXPECT_LT(front.maxExposureDuration.seconds(), rear.maxExposureDuration.seconds());
    EXPECT_FALSE(camera.customExposure());
    EXPECT_TRUE(nextFrame());

    // ISO alone is pending here, and the camera must report the clamped value rather than the
    // 99999 asked for.
    camera.setPendingISO(99999);
    camera.commitExposure();
    loop.advance(SyntheticCameraSource::kFrameInterval);
    ASSERT_TRUE(camera.customExposure());
    EXPECT_FLOAT_EQ(camera.customExposure()->iso, front.maxISO) << "clamped to the front camera's range";
}

}  // namespace
