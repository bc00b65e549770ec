#pragma once

#include "platform/torch/FlashControls.h"

#include <string>

namespace platform {

// The controls of a V4L2 device node through its ioctls. The node stays
// open as long as this; one that cannot be opened has no controls.
class V4l2FlashDevice final : public FlashControls {
public:
    explicit V4l2FlashDevice(const std::string& path);
    ~V4l2FlashDevice() override;
    V4l2FlashDevice(const V4l2FlashDevice&) = delete;
    V4l2FlashDevice& operator=(const V4l2FlashDevice&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    std::optional<FlashControlRange> range(uint32_t id) override;
    bool hasMenuItem(uint32_t id, int32_t index) override;
    bool set(uint32_t id, int32_t value) override;

private:
    int descriptor_ = -1;
};

}  // namespace platform
