/*
 * Turns each query or setting into one ioctl on the device node, with a node that did not open
 * answering as if it lacked the control.
 */
#include "platform/torch/V4l2FlashDevice.h"

#include "platform/RetryOnInterrupt.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

namespace platform {

namespace {

// A signal can interrupt an ioctl with EINTR, which is no answer from the driver, so the call is
// repeated.
int control(int descriptor, unsigned long request, void* argument)
{
    return retryOnInterrupt([&] { return ::ioctl(descriptor, request, argument); });
}

}  // namespace

// Non-blocking, so that a camera busy streaming elsewhere never holds it.
V4l2FlashDevice::V4l2FlashDevice(const std::string& path)
    : descriptor_(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC))
{
}

std::optional<FlashControlRange> V4l2FlashDevice::range(uint32_t id)
{
    v4l2_queryctrl query{};
    query.id = id;
    if (!isOpen() || control(descriptor_.get(), VIDIOC_QUERYCTRL, &query) < 0 ||
        (query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)))
        return std::nullopt;
    return FlashControlRange{query.minimum, query.maximum};
}

bool V4l2FlashDevice::hasMenuItem(uint32_t id, int32_t index)
{
    v4l2_querymenu item{};
    item.id = id;
    item.index = static_cast<uint32_t>(index);
    // The index is checked before the call because the cast above would turn -1 into 4294967295.
    // The order also keeps a closed descriptor from reaching the ioctl.
    return isOpen() && index >= 0 && control(descriptor_.get(), VIDIOC_QUERYMENU, &item) == 0;
}

bool V4l2FlashDevice::set(uint32_t id, int32_t value)
{
    v4l2_control setting{id, value};
    return isOpen() && control(descriptor_.get(), VIDIOC_S_CTRL, &setting) == 0;
}

}  // namespace platform
