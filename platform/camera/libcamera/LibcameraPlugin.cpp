/*
 * Exports two C symbols that hand out pointers to the constant tables holding openCamera and
 * listCameras, through which a caller opens a libcamera source or lists the cameras.
 */
#include "platform/CameraBackend.h"
#include "platform/camera/libcamera/CameraManagerShare.h"
#include "platform/camera/libcamera/LibcameraCameraSource.h"

namespace {

std::unique_ptr<platform::CameraSource> openCamera(platform::RunLoop& loop, const std::string& id,
                                                   platform::CapturePreset preset, platform::CameraPosition position)
{
    return std::make_unique<platform::LibcameraCameraSource>(loop, id, preset, position);
}

std::vector<platform::CameraDevice> listCameras(std::string& error)
{
    std::vector<platform::CameraDevice> devices;
    // Without a manager the list stays empty and `error` is left to say why.
    if (const auto manager = platform::sharedCameraManager(error))
        for (const auto& camera : platform::camerasOf(*manager))
            devices.push_back({camera.id, camera.model, camera.position});
    return devices;
}

const platform::CameraBackend backend{openCamera};
const platform::CameraDirectory directory{listCameras};

}  // namespace

// The caller must cast back to exactly CameraBackend or CameraDirectory, since `const void*`
// carries no type.
extern "C" const void* fieldcompass_camera_backend() { return &backend; }
extern "C" const void* fieldcompass_camera_directory() { return &directory; }
