/*
 * Exercises the libcamera camera in two ways: through its plugin, which lists cameras and opens
 * sources by id, and as a source built directly on a ManualRunLoop. The failure test needs a
 * machine without cameras and the streaming test needs vimc, so each skips itself elsewhere. In
 * the streaming test, exposure completions are counted after the loop has run, while frames are
 * awaited through a FrameCollector.
 */
#include "platform/CameraBackend.h"
#include "platform/ManualRunLoop.h"
#include "platform/Plugins.h"
#include "platform/camera/libcamera/LibcameraCameraSource.h"
#include "tests/platform/camera/FrameCollector.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::CameraPosition;
using platform::CapturePreset;

const platform::CameraDirectory& directory()
{
    const auto* found = platform::loadPlugin<platform::CameraDirectory>("camera-libcamera");
    EXPECT_NE(found, nullptr);
    return *found;
}

// The kernel's virtual camera (modprobe vimc), as libcamera finds it.
std::optional<std::string> virtualCamera()
{
    std::string error;
    const auto cameras = directory().cameras(error);
    const auto vimc = std::find_if(cameras.begin(), cameras.end(),
                                   [](const auto& camera) { return camera.id.find("vimc") != std::string::npos; });
    return vimc == cameras.end() ? std::nullopt : std::optional(vimc->id);
}

TEST(LibcameraCamera, ThePluginListsWhatLibcameraFinds)
{
    std::string error;
    const auto cameras = directory().cameras(error);
    EXPECT_EQ(error, "");
    // An empty list passes too: finding no camera is not an error of the listing.
    for (const auto& camera : cameras)
        EXPECT_FALSE(camera.id.empty());
    const auto* backend = platform::loadPlugin<platform::CameraBackend>("camera-libcamera");
    ASSERT_NE(backend, nullptr);
    platform::ManualRunLoop loop;
    // An unknown id still gives a source to ask, with the reason in failure().
    const auto source = backend->open(loop, "no such camera", CapturePreset::High, CameraPosition::Back);
    ASSERT_TRUE(source->failure());
    EXPECT_EQ(*source->failure(), "no libcamera camera no such camera");
}

TEST(LibcameraCamera, NoCameraIsAFailureFromTheStart)
{
    std::string error;
    if (!directory().cameras(error).empty())
        GTEST_SKIP() << "libcamera finds a camera on this machine";
    platform::ManualRunLoop loop;
    platform::LibcameraCameraSource camera(loop, "", CapturePreset::High, CameraPosition::Back);
    ASSERT_TRUE(camera.failure());
    EXPECT_EQ(*camera.failure(), "libcamera finds no camera");
    // A failed source must bear the usual calls: starting leaves it stopped, rotating keeps its
    // position, and its ISO range still has an upper end of 100.
    camera.startCameraCapture();
    EXPECT_FALSE(camera.isRunning());
    camera.rotateCamera();
    EXPECT_EQ(camera.cameraPosition(), CameraPosition::Back);
    EXPECT_FLOAT_EQ(camera.isoRange().high, 100);
}

// The virtual camera's pipeline: frames flow, exposure completes whether or
// not capture runs, and a restart from inside the frame handler goes on.
TEST(LibcameraCamera, DeliversFramesFromTheVirtualCamera)
{
    const auto id = virtualCamera();
    if (!id)
        GTEST_SKIP() << "the virtual camera vimc is not loaded (modprobe vimc), or libcamera has no pipeline for it";
    platform::ManualRunLoop loop;
    testsupport::FrameCollector frames;
    platform::LibcameraCameraSource camera(loop, *id, CapturePreset::Preset640x480, CameraPosition::Back);
    ASSERT_FALSE(camera.failure()) << *camera.failure();
    const platform::CameraFormat format = camera.activeFormat();
    EXPECT_GT(format.width, 0);
    EXPECT_LE(format.minISO, format.maxISO);

    int exposed = 0;
    camera.setExposureCompletionHandler([&] { ++exposed; });
    // Pending values are gathered first and applied together by commitExposure().
    camera.setPendingISO(format.maxISO);
    camera.setPendingExposureTime({1, 12});
    camera.commitExposure();
    loop.runPending();
    EXPECT_EQ(exposed, 1) << "stopped, the exposure waits for the start";

    camera.setFrameHandler(frames.handler());
    camera.startCameraCapture();
    ASSERT_TRUE(frames.waitFor(3));
    EXPECT_EQ(frames.frames().front()->width, format.width);
    camera.setPendingISO(format.minISO);
    camera.commitExposure();
    // The target is relative to the frames already collected, because capture is running and the
    // count keeps growing.
    EXPECT_TRUE(frames.waitFor(frames.count() + 2));
    loop.runPending();
    EXPECT_EQ(exposed, 2);

    std::atomic<int> restarts = 0;
    camera.setFrameHandler([&](const platform::SharedFrame& frame) {
        // Restarts on the first call alone; without the count each frame would stop and start
        // capture again.
        if (restarts++ == 0) {
            camera.stopCameraCapture();
            camera.startCameraCapture();
        }
        frames.handler()(frame);
    });
    EXPECT_TRUE(frames.waitFor(frames.count() + 3));
    // Capture has to end here: restarts is declared after camera and so is destroyed before it,
    // while the handler still refers to it.
    camera.stopCameraCapture();
}

}  // namespace
