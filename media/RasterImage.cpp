/*
 * Keeps the three planes in one buffer, with plane addresses and the expected buffer size all
 * derived from offset().
 */
#include "media/RasterImage.h"

bool RasterImage::isAllowedSize(int32_t pixelWidth, int32_t pixelHeight)
{
    return pixelWidth > 0 && pixelHeight > 0 && int64_t(pixelWidth) * pixelHeight <= kMaxPixels;
}

RasterImage RasterImage::black(int32_t pixelWidth, int32_t pixelHeight, double scale)
{
    if (!isAllowedSize(pixelWidth, pixelHeight))
        return {};
    RasterImage image{pixelWidth, pixelHeight, scale, {}};
    // Luma is 0 and chroma 128, its neutral value; zero chroma would show as green.
    image.planes.assign(image.offset(1), 0);
    image.planes.resize(image.offset(3), 128);
    return image;
}

size_t RasterImage::offset(int index) const
{
    // For 5 x 3 pixels Y takes 6 * 4 = 24 bytes and each chroma plane 3 * 2 = 6, so the offsets
    // are 0, 24 and 30, and index 3 gives the total, 36.
    const size_t luma = size_t(stride(0)) * rows(0);
    const size_t chroma = size_t(stride(1)) * rows(1);
    return index == 0 ? 0 : luma + size_t(index - 1) * chroma;
}

uint8_t* RasterImage::plane(int index) { return planes.data() + offset(index); }

const uint8_t* RasterImage::plane(int index) const { return planes.data() + offset(index); }

bool RasterImage::isWellFormed() const { return !isEmpty() && planes.size() == offset(3); }
