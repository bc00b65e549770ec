#pragma once

#include "media/RasterImage.h"

#include <cstdint>
#include <optional>
#include <vector>

// The media library's planar images as packed 8-bit RGBX rows (the fourth
// byte unused, set to 255), and back, through TurboJPEG's colour conversion
// with JPEG's full-range BT.601 coding: the form in which other libraries
// (Qt's image scaling) take a picture.
struct PackedRgb {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // rows of 4 * width bytes, tightly packed

    // None for an image that is not well formed.
    static std::optional<PackedRgb> from(const RasterImage& image);
    // RGBX rows `stride` bytes apart brought to 4:2:0 planes carrying
    // `scale`; none for a size the pixels do not fit or above
    // RasterImage::kMaxPixels.
    static std::optional<RasterImage> toPlanar(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                                               double scale);
};
