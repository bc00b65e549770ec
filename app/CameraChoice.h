#pragma once

#include "app/CommandLine.h"
#include "platform/CameraBackend.h"
#include "platform/camera/v4l2/V4l2Controls.h"

#include <functional>
#include <vector>

// The cameras there are, each list asked for only when the choice gets to
// it: listing libcamera's loads libcamera.
struct CameraProbes {
    std::function<std::vector<platform::CameraDevice>()> libcameraCameras;
    std::function<std::vector<platform::v4l2controls::Device>()> captureDevices;
};

// The option as it stands when it names a camera; for Auto a camera that
// libcamera finds (the first rear one, else the first), else the first
// V4L2 capture device, else the night scene.
CameraOption chosenCamera(CameraOption option, const CameraProbes& probes);

// This system's: libcamera's cameras through the plugin camera-libcamera
// (none without a media controller in /dev, which is where libcamera finds
// them, or without the plugin), and the capture devices in /dev.
CameraProbes systemCameraProbes();
