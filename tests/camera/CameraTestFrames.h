/*
 * Builds small four-channel frames from a painting function and reads single pixels back, so that
 * tests can write pictures as formulas and compare plain integers.
 */
#pragma once

#include "platform/VideoFrame.h"

#include <array>
#include <functional>
#include <memory>

namespace cameratest {

using Pixel = std::array<int, 4>;

// A frame whose pixel at (x, y) is `paint(x, y)`; rows padded by `padding` bytes.
inline platform::VideoFrame frameOf(int32_t width, int32_t height, const std::function<Pixel(int, int)>& paint,
                                    int32_t padding = 0)
{
    platform::VideoFrame frame;
    frame.width = width;
    frame.height = height;
    frame.stride = 4 * width + padding;
    // Padding keeps this filler, so code that reads past a row's pixels picks up a value that
    // stands out.
    frame.pixels.assign(std::size_t(frame.stride) * height, 0xEE);
    // `paint` is called four times per pixel, once for each channel kept, so it should give the
    // same answer for the same place; values are cut to 8 bits.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                frame.row(y)[4 * x + c] = uint8_t(paint(x, y)[c]);
    return frame;
}

inline platform::VideoFrame uniformFrame(int32_t width, int32_t height, Pixel pixel)
{
    return frameOf(width, height, [pixel](int, int) { return pixel; });
}

inline Pixel pixelAt(const platform::VideoFrame& frame, int x, int y)
{
    const uint8_t* p = frame.row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

inline platform::SharedFrame shared(platform::VideoFrame frame)
{
    return std::make_shared<const platform::VideoFrame>(std::move(frame));
}

}  // namespace cameratest
