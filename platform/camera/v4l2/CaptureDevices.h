#pragma once

#include "platform/camera/v4l2/V4l2Controls.h"

#include <linux/videodev2.h>

#include <vector>

namespace platform {

// The capture devices in /dev with the way each faces, sorted by path. Asked
// with the kernel's own calls, so that choosing a camera at launch does not
// load libv4l2.
std::vector<v4l2controls::Device> captureDevices();

// Whether a device of these capabilities captures video that can be read.
bool capturesVideo(const v4l2_capability& capability);

}  // namespace platform
