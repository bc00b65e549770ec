/*
 * Hands out a process-wide camera manager remembered by a weak pointer, so its callers alone keep
 * it running, and turns the cameras it lists into plain records.
 */
#include "platform/camera/libcamera/CameraManagerShare.h"

#include <libcamera/camera.h>
#include <libcamera/property_ids.h>

#include <cstring>
#include <mutex>

namespace platform {

std::shared_ptr<libcamera::CameraManager> sharedCameraManager(std::string& error)
{
    static std::mutex mutex;
    static std::weak_ptr<libcamera::CameraManager> shared;
    // Held through start() too, so two callers at once cannot each start a manager.
    std::lock_guard lock(mutex);
    if (auto manager = shared.lock())
        return manager;
    // Until it has started, the manager belongs to the unique_ptr, so a failure deletes it without
    // a stop().
    auto manager = std::make_unique<libcamera::CameraManager>();
    if (const int result = manager->start(); result < 0) {
        error = std::string("libcamera does not start: ") + std::strerror(-result);
        return nullptr;
    }
    std::shared_ptr<libcamera::CameraManager> started(manager.release(), [](libcamera::CameraManager* stopping) {
        stopping->stop();
        delete stopping;
    });
    shared = started;
    return started;
}

std::vector<libcameracontrols::Camera> camerasOf(const libcamera::CameraManager& manager)
{
    std::vector<libcameracontrols::Camera> cameras;
    for (const auto& camera : manager.cameras()) {
        const libcamera::ControlList& properties = camera->properties();
        const auto location = properties.get(libcamera::properties::Location);
        const auto model = properties.get(libcamera::properties::Model);
        // A camera may lack either property: its model is then empty, or positionOf gets nullopt.
        cameras.push_back({camera->id(), model.value_or(""),
                           libcameracontrols::positionOf(location ? std::optional<int32_t>(*location) : std::nullopt)});
    }
    return cameras;
}

}  // namespace platform
