#pragma once

#include "platform/camera/libcamera/LibcameraControls.h"

#include <libcamera/camera_manager.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {

// libcamera allows one CameraManager in a process: the plugin's sources and
// its list of cameras share one, started while any of them holds it and
// stopped when the last lets go. From any thread; none, and `error` says
// why, when libcamera will not start.
std::shared_ptr<libcamera::CameraManager> sharedCameraManager(std::string& error);

// The cameras the manager has now, in its order, with their model and the
// way they face.
std::vector<libcameracontrols::Camera> camerasOf(const libcamera::CameraManager& manager);

}  // namespace platform
