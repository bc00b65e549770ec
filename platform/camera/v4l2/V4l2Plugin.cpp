/*
 * Exposes the V4L2 source through one unmangled C symbol, findable by name; the untyped pointer
 * refers to a static CameraBackend that the caller must not free.
 */
#include "platform/CameraBackend.h"
#include "platform/camera/v4l2/V4l2CameraSource.h"

namespace {

std::unique_ptr<platform::CameraSource> openCamera(platform::RunLoop& loop, const std::string& path,
                                                   platform::CapturePreset preset, platform::CameraPosition position)
{
    return std::make_unique<platform::V4l2CameraSource>(loop, path, preset, position);
}

const platform::CameraBackend backend{openCamera};

}  // namespace

extern "C" const void* fieldcompass_camera_backend() { return &backend; }
