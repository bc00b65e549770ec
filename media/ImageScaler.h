#pragma once

#include "media/RasterImage.h"

#include <cstdint>
#include <optional>

// Resampling of whole images with Qt's smooth scaling (an area average when
// reducing, which suits the large reductions of thumbnails). Needs no
// application object; from any thread.
class ImageScaler {
public:
    // The whole image drawn into `pixelWidth` x `pixelHeight` pixels; the
    // result carries `scale`. None when a side is not positive or the size is
    // too large.
    static std::optional<RasterImage> scale(const RasterImage& image, int32_t pixelWidth, int32_t pixelHeight,
                                            double scale);
};
