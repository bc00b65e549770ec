#pragma once

#include "platform/RunLoop.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// One picture of a camera or movie: 8-bit RGBA, rows `stride` bytes apart
// (at least 4 × width), taken at `time` on the main run loop's clock.
// Frames are shared read-only between the stages that look at them.
struct VideoFrame {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    std::vector<uint8_t> pixels;
    RunLoop::TimePoint time{};

    // A black frame; empty when a side is not positive or absurdly large.
    static VideoFrame black(int32_t width, int32_t height);
    bool isEmpty() const { return width <= 0 || height <= 0; }
    uint8_t* row(int32_t y) { return pixels.data() + std::size_t(y) * std::size_t(stride); }
    const uint8_t* row(int32_t y) const { return pixels.data() + std::size_t(y) * std::size_t(stride); }
};

using SharedFrame = std::shared_ptr<const VideoFrame>;

}  // namespace platform
