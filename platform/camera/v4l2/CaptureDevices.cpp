/*
 * Finds cameras by opening the /dev entries whose names start with "video" and querying them.
 * Entries that do not open, or that capturesVideo turns down, are left out. The rest are asked
 * which way they face and returned in order of path.
 */
#include "platform/camera/v4l2/CaptureDevices.h"

#include "platform/RetryOnInterrupt.h"
#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <filesystem>

namespace platform {

namespace {

bool query(int descriptor, unsigned long request, void* argument)
{
    return retryOnInterrupt([&] { return ::ioctl(descriptor, request, argument); }) == 0;
}

bool isCapture(int descriptor)
{
    v4l2_capability capability{};
    return query(descriptor, VIDIOC_QUERYCAP, &capability) && capturesVideo(capability);
}

// A device that cannot answer for its orientation counts as facing back.
CameraPosition facing(int descriptor)
{
    v4l2_control control{V4L2_CID_CAMERA_ORIENTATION, 0};
    return query(descriptor, VIDIOC_G_CTRL, &control) ? v4l2controls::positionOf(control.value) : CameraPosition::Back;
}

}  // namespace

bool capturesVideo(const v4l2_capability& capability)
{
    // One driver can offer several nodes: `capabilities` then covers them all and `device_caps`
    // just the opened one, so a webcam's metadata node is not taken for a camera.
    const uint32_t caps =
        (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & (V4L2_CAP_READWRITE | V4L2_CAP_STREAMING));
}

std::vector<v4l2controls::Device> captureDevices()
{
    std::vector<v4l2controls::Device> devices;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("video"))
            continue;
        const UniqueFd descriptor(::open(entry.path().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        if (descriptor.isValid() && isCapture(descriptor.get()))
            devices.push_back({entry.path().string(), facing(descriptor.get())});
    }
    // The order is that of text: /dev/video10 comes before /dev/video2.
    std::sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return devices;
}

}  // namespace platform
