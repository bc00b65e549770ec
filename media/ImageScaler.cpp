#include "media/ImageScaler.h"

#include "media/PlanarResampler.h"

std::optional<RasterImage> ImageScaler::scale(const RasterImage& image, int32_t pixelWidth,
                                              int32_t pixelHeight, double scale)
{
    if (!image.isWellFormed() || pixelWidth <= 0 || pixelHeight <= 0)
        return std::nullopt;
    if (pixelWidth == image.pixelWidth && pixelHeight == image.pixelHeight)
        return RasterImage{pixelWidth, pixelHeight, scale, image.planes};

    RasterImage result = RasterImage::black(pixelWidth, pixelHeight, scale);
    if (result.isEmpty())
        return std::nullopt;
    const uint8_t* source[4] = {image.plane(0), image.plane(1), image.plane(2), nullptr};
    const int sourceStride[4] = {image.stride(0), image.stride(1), image.stride(2), 0};
    if (!PlanarResampler::draw(source, sourceStride, image.pixelWidth, image.pixelHeight,
                               PixelFormat::Yuv420, true, result))
        return std::nullopt;
    return result;
}
