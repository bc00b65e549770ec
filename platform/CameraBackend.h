#pragma once

#include "platform/CameraSource.h"
#include "platform/RunLoop.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// The entry of a camera plugin (platform/Plugins.h): cameras that a path
// names, a movie file or a capture device.
struct CameraBackend {
    static constexpr const char* kEntryPoint = "fieldcompass_camera_backend";

    // A source that has failed from the start when the path will not open.
    std::unique_ptr<CameraSource> (*open)(RunLoop& loop, const std::string& path, CapturePreset preset,
                                          CameraPosition position);
};

// A camera that a back-end finds by itself, as the user reads it.
struct CameraDevice {
    std::string id;     // what the back-end's open takes as its path
    std::string model;  // empty when the camera does not say
    CameraPosition position = CameraPosition::Back;
};

// The second entry of a camera plugin whose back-end finds its cameras
// (libcamera's), for the launch to choose from.
struct CameraDirectory {
    static constexpr const char* kEntryPoint = "fieldcompass_camera_directory";

    // The cameras there are now; none, and `error` says why, when the
    // back-end cannot look. From any thread.
    std::vector<CameraDevice> (*cameras)(std::string& error);
};

// A camera whose back-end is missing: failed from the start with `reason`.
std::unique_ptr<CameraSource> unavailableCamera(RunLoop& loop, CapturePreset preset, CameraPosition position,
                                                const std::string& reason);

}  // namespace platform
