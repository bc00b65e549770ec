#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// An integer or menu control's range as a V4L2 driver reports it.
struct FlashControlRange {
    int32_t minimum = 0;
    int32_t maximum = 0;
};

// What a torch asks of a V4L2 device's controls, by control id
// (V4L2_CID_*): the real device answers through its ioctls, tests through
// a fake.
class FlashControls {
public:
    virtual ~FlashControls() = default;
    // None when the device lacks the control, or it is disabled or read-only.
    virtual std::optional<FlashControlRange> range(uint32_t id) = 0;
    // Whether the menu control offers the item.
    virtual bool hasMenuItem(uint32_t id, int32_t index) = 0;
    virtual bool set(uint32_t id, int32_t value) = 0;
};

}  // namespace platform
