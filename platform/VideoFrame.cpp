/*
 * Builds opaque black RGBA frames with tightly packed rows, or returns a default frame when the
 * size is refused.
 */
#include "platform/VideoFrame.h"

namespace platform {

namespace {

constexpr int64_t kMaxPixels = int64_t(1) << 26;

}  // namespace

VideoFrame VideoFrame::black(int32_t width, int32_t height)
{
    VideoFrame frame;
    // Widening before the multiplication keeps large sides from overflowing 32 bits.
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels)
        return frame;
    frame.width = width;
    frame.height = height;
    frame.stride = 4 * width;
    frame.pixels.assign(std::size_t(frame.stride) * std::size_t(height), 0);
    for (std::size_t alpha = 3; alpha < frame.pixels.size(); alpha += 4)
        frame.pixels[alpha] = 255;
    return frame;
}

}  // namespace platform
