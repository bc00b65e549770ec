#pragma once

#include "media/PixelFormat.h"
#include "media/RasterImage.h"

#include <cstdint>

// libswscale behind the media library's images: draws a planar picture
// into an image's full-range 4:2:0 planes, resampling it to the image's
// size by area averaging (which suits the large reductions of thumbnails).
class PlanarResampler {
public:
    static bool draw(const uint8_t* const source[4], const int sourceStride[4], int32_t width,
                     int32_t height, PixelFormat format, bool sourceFullRange,
                     RasterImage& target);
};
