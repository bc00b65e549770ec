#pragma once

#include "platform/CameraSource.h"
#include "platform/RunLoop.h"

#include <memory>
#include <string>

namespace platform {

// The entry of a camera plugin (platform/Plugins.h): cameras that a path
// names, a movie file or a capture device.
struct CameraBackend {
    static constexpr const char* kEntryPoint = "fieldcompass_camera_backend";

    // A source that has failed from the start when the path will not open.
    std::unique_ptr<CameraSource> (*open)(RunLoop& loop, const std::string& path, CapturePreset preset,
                                          CameraPosition position);
};

// A camera whose back-end is missing: failed from the start with `reason`.
std::unique_ptr<CameraSource> unavailableCamera(RunLoop& loop, CapturePreset preset, CameraPosition position,
                                                const std::string& reason);

}  // namespace platform
