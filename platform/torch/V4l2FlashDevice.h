#pragma once

#include "platform/UniqueFd.h"
#include "platform/torch/FlashControls.h"

#include <string>

namespace platform {

// The controls of a V4L2 device node through its ioctls. The node stays
// open as long as this; one that cannot be opened has no controls.
class V4l2FlashDevice final : public FlashControls {
public:
    explicit V4l2FlashDevice(const std::string& path);

    bool isOpen() const { return descriptor_.isValid(); }
    std::optional<FlashControlRange> range(uint32_t id) override;
    bool hasMenuItem(uint32_t id, int32_t index) override;
    bool set(uint32_t id, int32_t value) override;

private:
    UniqueFd descriptor_;
};

}  // namespace platform
