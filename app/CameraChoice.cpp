/*
 * Turns an Auto camera option into a definite one: chosenCamera works down the probes it is
 * handed, and systemCameraProbes supplies the ones that ask the running system.
 */
#include "app/CameraChoice.h"

#include "platform/Log.h"
#include "platform/Plugins.h"
#include "platform/camera/v4l2/CaptureDevices.h"

#include <algorithm>
#include <filesystem>

namespace {

bool hasMediaDevices()
{
    // With the error code, a /dev that cannot be opened gives no entries instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error))
        if (entry.path().filename().string().starts_with("media"))
            return true;
    return false;
}

std::vector<platform::CameraDevice> libcameraCameras()
{
    // Asked first, so that a system without a media device is spared loading the plugin.
    if (!hasMediaDevices())
        return {};
    const auto* directory = platform::loadPlugin<platform::CameraDirectory>("camera-libcamera");
    if (!directory)
        return {};
    std::string error;
    auto cameras = directory->cameras(error);
    // An error is only logged; the cameras listed beside it still count.
    if (!error.empty())
        platform::log(error);
    return cameras;
}

}  // namespace

CameraOption chosenCamera(CameraOption option, const CameraProbes& probes)
{
    if (option.kind != CameraOption::Kind::Auto)
        return option;
    const auto cameras = probes.libcameraCameras();
    if (!cameras.empty()) {
        const auto rear = std::find_if(cameras.begin(), cameras.end(), [](const auto& camera) {
            return camera.position == platform::CameraPosition::Back;
        });
        const platform::CameraDevice& camera = rear == cameras.end() ? cameras.front() : *rear;
        // The id goes into the path, which cameraSources hands to the plugin.
        return {CameraOption::Kind::Libcamera, camera.id, camera.model};
    }
    const auto devices = probes.captureDevices();
    if (devices.empty())
        return {CameraOption::Kind::Synthetic, "", ""};
    return {CameraOption::Kind::Device, devices.front().path, ""};
}

CameraProbes systemCameraProbes() { return {libcameraCameras, platform::captureDevices}; }
