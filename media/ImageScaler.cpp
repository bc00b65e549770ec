#include "media/ImageScaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <memory>

namespace {

struct ContextFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

}  // namespace

std::optional<RasterImage> ImageScaler::scale(const RasterImage& image, int32_t pixelWidth,
                                              int32_t pixelHeight, double scale)
{
    if (image.isEmpty() || pixelWidth <= 0 || pixelHeight <= 0)
        return std::nullopt;
    if (pixelWidth == image.pixelWidth && pixelHeight == image.pixelHeight)
        return RasterImage{pixelWidth, pixelHeight, scale, image.rgb};

    std::unique_ptr<SwsContext, ContextFreer> context(
        sws_getContext(image.pixelWidth, image.pixelHeight, AV_PIX_FMT_RGB24, pixelWidth,
                       pixelHeight, AV_PIX_FMT_RGB24, SWS_AREA, nullptr, nullptr, nullptr));
    if (!context)
        return std::nullopt;

    RasterImage result{pixelWidth, pixelHeight, scale,
                       std::vector<uint8_t>(size_t(pixelWidth) * pixelHeight * 3)};
    const uint8_t* source[4] = {image.rgb.data(), nullptr, nullptr, nullptr};
    const int sourceStride[4] = {image.pixelWidth * 3, 0, 0, 0};
    uint8_t* target[4] = {result.rgb.data(), nullptr, nullptr, nullptr};
    const int targetStride[4] = {pixelWidth * 3, 0, 0, 0};
    if (sws_scale(context.get(), source, sourceStride, 0, image.pixelHeight, target,
                  targetStride) != pixelHeight)
        return std::nullopt;
    return result;
}
