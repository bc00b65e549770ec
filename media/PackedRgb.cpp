/*
 * Converts between planar 4:2:0 images and packed RGBX rows with TurboJPEG's plane calls, with no
 * JPEG stream in between.
 */
#include "media/PackedRgb.h"

#include <turbojpeg.h>

#include <memory>

namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

}  // namespace

std::optional<PackedRgb> PackedRgb::from(const RasterImage& image)
{
    // The plane pointers are computed from the sizes alone, so a buffer of another length would be
    // read past its end.
    if (!image.isWellFormed())
        return std::nullopt;
    Handle handle(tjInitDecompress());
    if (!handle)
        return std::nullopt;
    PackedRgb packed{image.pixelWidth, image.pixelHeight, {}};
    packed.pixels.resize(size_t(4) * packed.width * packed.height);
    const unsigned char* planes[3] = {image.plane(0), image.plane(1), image.plane(2)};
    const int strides[3] = {image.stride(0), image.stride(1), image.stride(2)};
    if (tjDecodeYUVPlanes(handle.get(), planes, strides, TJSAMP_420, packed.pixels.data(), packed.width,
                          4 * packed.width, packed.height, TJPF_RGBX, 0) != 0)
        return std::nullopt;
    return packed;
}

std::optional<RasterImage> PackedRgb::toPlanar(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                                               double scale)
{
    // Compared in 64 bits, since 4 * width can overflow an int32_t. A zero or negative width
    // passes here and is refused below.
    if (!pixels || int64_t(stride) < 4 * int64_t(width))
        return std::nullopt;
    RasterImage image = RasterImage::black(width, height, scale);
    // black() answers a size that is not allowed with an empty image, so this catches non-positive
    // and oversized sides.
    if (image.isEmpty())
        return std::nullopt;
    Handle handle(tjInitCompress());
    if (!handle)
        return std::nullopt;
    unsigned char* planes[3] = {image.plane(0), image.plane(1), image.plane(2)};
    int strides[3] = {image.stride(0), image.stride(1), image.stride(2)};
    if (tjEncodeYUVPlanes(handle.get(), pixels, width, stride, height, TJPF_RGBX, planes, strides, TJSAMP_420, 0) != 0)
        return std::nullopt;
    return image;
}
