/*
 * Resizes a planar image by packing it into four-byte pixels, letting Qt scale those smoothly and
 * splitting the result into planes again.
 */
#include "media/ImageScaler.h"

#include "media/PackedRgb.h"

#include <QImage>

std::optional<RasterImage> ImageScaler::scale(const RasterImage& image, int32_t pixelWidth, int32_t pixelHeight,
                                              double scale)
{
    if (!image.isWellFormed() || !RasterImage::isAllowedSize(pixelWidth, pixelHeight))
        return std::nullopt;
    // Nothing to resample: the planes are kept and only the scale changes.
    if (pixelWidth == image.pixelWidth && pixelHeight == image.pixelHeight)
        return RasterImage{pixelWidth, pixelHeight, scale, image.planes};

    const std::optional<PackedRgb> packed = PackedRgb::from(image);
    if (!packed)
        return std::nullopt;
    // QImage uses this buffer without copying it, so `packed` must outlive `source`.
    const QImage source(packed->pixels.data(), packed->width, packed->height, 4 * packed->width,
                        QImage::Format_RGBX8888);
    // Smooth scaling may return another pixel format, so the layout toPlanar reads is restored.
    const QImage scaled = source.scaled(pixelWidth, pixelHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGBX8888);
    if (scaled.isNull())
        return std::nullopt;
    return PackedRgb::toPlanar(scaled.constBits(), scaled.width(), scaled.height(), int32_t(scaled.bytesPerLine()),
                               scale);
}
