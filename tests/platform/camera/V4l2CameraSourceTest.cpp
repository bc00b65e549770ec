/*
 * Checks the arithmetic between camera units and V4L2 control values, the choice of another device
 * by position, and the camera source itself. The control tests use literal ranges and need no
 * device. The streaming test takes the first capture device of the machine and skips itself where
 * there is none.
 */
#include "platform/ManualRunLoop.h"
#include "platform/camera/v4l2/CaptureDevices.h"
#include "platform/camera/v4l2/V4l2CameraSource.h"
#include "tests/platform/camera/FrameCollector.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::v4l2controls;
using platform::CameraPosition;
using platform::ControlRange;

TEST(V4l2Controls, ExposureTimeIsInHundredMicroseconds)
{
    // Minimum, maximum, step and default, in units of 100 microseconds: the longest exposure of
    // 2047 is 0.2047 s.
    const ControlRange exposure{3, 2047, 1, 166};
    EXPECT_EQ(longestExposure(exposure).value, 2047);
    EXPECT_EQ(longestExposure(exposure).timescale, 10'000);
    EXPECT_EQ(shortestExposure(exposure).value, 3);
    // Times are converted to units, rounded, and held to the range: 1/12 s is 833.3 and gives 833,
    // while 1 s is 10'000 and gives 2047. With steps of 10 from 1, the 156.25 units of 1/64 s lie
    // between 151 and 161, nearer to 161.
    const struct {
        platform::ExposureTime time;
        ControlRange range;
        int32_t value;
    } cases[] = {
        {{1, 64}, exposure, 156},                                      // 156.25 units
        {{1, 12}, exposure, 833},           {{1, 1}, exposure, 2047},  // beyond the range
        {{1, 100'000}, exposure, 3},        {{1, 0}, exposure, 2047},  // no time: the longest
        {{1, 64}, {1, 5000, 10, 100}, 161},                            // on the control's steps from its minimum
    };
    for (const auto& c : cases)
        EXPECT_EQ(exposureValue(c.time, c.range), c.value) << c.time.numerator << "/" << c.time.denominator;
}

TEST(V4l2Controls, IsoIsTheGainWithTheDefaultAtIso100)
{
    // The default of 32 stands for ISO 100, so a gain of 255 is ISO 796.875, and gainValue() must
    // lead back to 255 from there.
    const ControlRange gain{0, 255, 1, 32};
    const platform::IsoRange range = isoRange(gain);
    EXPECT_FLOAT_EQ(range.low, 100.0f / 32);
    EXPECT_FLOAT_EQ(range.high, 255 * 100.0f / 32);
    EXPECT_EQ(gainValue(100, gain), 32);
    EXPECT_EQ(gainValue(range.high, gain), 255);
    EXPECT_EQ(gainValue(1e6f, gain), 255);
    EXPECT_EQ(gainValue(0, gain), 0);

    // A default of 0 cannot be the divisor, so the minimum takes its place: 16 is ISO 100 and 64
    // is ISO 400.
    const ControlRange noDefault{16, 64, 1, 0};
    EXPECT_FLOAT_EQ(isoRange(noDefault).low, 100);
    EXPECT_FLOAT_EQ(isoRange(noDefault).high, 400);

    EXPECT_FLOAT_EQ(isoRange(std::nullopt).low, 100);
    EXPECT_FLOAT_EQ(isoRange(std::nullopt).high, 100);
    EXPECT_FLOAT_EQ(isoRange(ControlRange{5, 5, 1, 5}).high, 100) << "a gain that cannot change";
}

TEST(V4l2Controls, TheOtherCameraComesFromTheDeviceList)
{
    EXPECT_EQ(positionOf(0), CameraPosition::Front);
    EXPECT_EQ(positionOf(1), CameraPosition::Back);
    EXPECT_EQ(positionOf(2), CameraPosition::Back);
    const std::vector<Device> devices = {{"/dev/video0", CameraPosition::Back},
                                         {"/dev/video2", CameraPosition::Front},
                                         {"/dev/video4", CameraPosition::Back}};
    EXPECT_EQ(deviceFacing(devices, "/dev/video0", CameraPosition::Front), "/dev/video2");
    // The search begins behind the current device, so /dev/video4 is found before /dev/video0;
    // from the last one it goes round to the start.
    EXPECT_EQ(deviceFacing(devices, "/dev/video2", CameraPosition::Back), "/dev/video4");
    EXPECT_EQ(deviceFacing(devices, "/dev/video4", CameraPosition::Back), "/dev/video0");
    EXPECT_EQ(deviceFacing({devices[0]}, "/dev/video0", CameraPosition::Front), std::nullopt);
    EXPECT_EQ(deviceFacing({}, "/dev/video0", CameraPosition::Back), std::nullopt);
}

TEST(V4l2Camera, AMissingDeviceIsAFailureNotACrash)
{
    platform::ManualRunLoop loop;
    // Construction must return even without a device: the reason is kept in failure(), and a later
    // start leaves the camera stopped.
    platform::V4l2CameraSource camera(loop, "/dev/video-none", platform::CapturePreset::High, CameraPosition::Back);
    EXPECT_TRUE(camera.failure());
    camera.startCameraCapture();
    EXPECT_FALSE(camera.isRunning());
}

TEST(V4l2Camera, DeliversFramesFromARealDevice)
{
    const auto devices = platform::captureDevices();
    if (devices.empty())
        GTEST_SKIP() << "no camera on this machine";
    platform::ManualRunLoop loop;
    testsupport::FrameCollector frames;
    platform::V4l2CameraSource camera(loop, devices.front().path, platform::CapturePreset::Preset640x480,
                                      devices.front().position);
    // The message dereferences failure(), which is fine because gtest evaluates it only when the
    // assertion fails.
    ASSERT_FALSE(camera.failure()) << *camera.failure();
    camera.setFrameHandler(frames.handler());
    camera.startCameraCapture();
    EXPECT_TRUE(frames.waitFor(3));
    camera.stopCameraCapture();
    const auto format = camera.activeFormat();
    // Compared with the active format and not with 640, as a device need not offer the size of the
    // preset.
    EXPECT_EQ(frames.frames().front()->width, format.width);
    EXPECT_LE(format.minISO, format.maxISO);
}

}  // namespace
