#include "media/JpegCodec.h"

#include "media/PlanarResampler.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>

namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct BufferFreer {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// The planar layout TurboJPEG decodes a stream of this subsampling into.
std::optional<PixelFormat> planarFormat(int subsampling)
{
    switch (subsampling) {
    case TJSAMP_444:
        return PixelFormat::Yuv444;
    case TJSAMP_422:
        return PixelFormat::Yuv422;
    case TJSAMP_440:
        return PixelFormat::Yuv440;
    case TJSAMP_411:
        return PixelFormat::Yuv411;
    default:
        return std::nullopt;
    }
}

bool decodeSucceeded(int result, void* handle)
{
    // A warning (such as a stream that ends early) still yields a picture.
    return result == 0 || tjGetErrorCode(handle) == TJERR_WARNING;
}

// Streams not coded 4:2:0 are decoded in their own layout and resampled.
bool decodeResampled(void* handle, std::span<const uint8_t> data, int subsampling,
                     RasterImage& image)
{
    const std::optional<PixelFormat> format = planarFormat(subsampling);
    if (!format)
        return false;
    const int width = image.pixelWidth;
    const int height = image.pixelHeight;
    std::vector<uint8_t> buffer(tjBufSizeYUV2(width, 1, height, subsampling));
    uint8_t* planes[4] = {buffer.data(), nullptr, nullptr, nullptr};
    int strides[4] = {};
    for (int component = 0; component < 3; ++component) {
        strides[component] = tjPlaneWidth(component, width, subsampling);
        if (component < 2)
            planes[component + 1] = planes[component] + size_t(strides[component])
                                                            * tjPlaneHeight(component, height, subsampling);
    }
    if (!decodeSucceeded(tjDecompressToYUVPlanes(handle, data.data(), data.size(), planes, width,
                                                 strides, height, 0),
                         handle))
        return false;
    return PlanarResampler::draw(planes, strides, width, height, *format, true, image);
}

}  // namespace

std::optional<RasterImage> JpegCodec::decode(std::span<const uint8_t> data)
{
    if (data.empty())
        return std::nullopt;
    Handle handle(tjInitDecompress());
    if (!handle)
        return std::nullopt;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data.data(), data.size(), &width, &height, &subsampling,
                            &colorspace) != 0)
        return std::nullopt;
    RasterImage image = RasterImage::black(width, height, 1);
    if (image.isEmpty())
        return std::nullopt;
    if (colorspace != TJCS_YCbCr && colorspace != TJCS_GRAY)
        return std::nullopt;
    if (subsampling != TJSAMP_420 && subsampling != TJSAMP_GRAY)
        return decodeResampled(handle.get(), data, subsampling, image) ? std::optional(image)
                                                                        : std::nullopt;
    // Grey streams fill only the Y plane; the chroma planes stay neutral.
    unsigned char* planes[3] = {image.plane(0), image.plane(1), image.plane(2)};
    int strides[3] = {image.stride(0), image.stride(1), image.stride(2)};
    if (!decodeSucceeded(tjDecompressToYUVPlanes(handle.get(), data.data(), data.size(), planes,
                                                 width, strides, height, 0),
                         handle.get()))
        return std::nullopt;
    return image;
}

std::optional<std::vector<uint8_t>> JpegCodec::encode(const RasterImage& image, int quality)
{
    if (!image.isWellFormed())
        return std::nullopt;
    Handle handle(tjInitCompress());
    if (!handle)
        return std::nullopt;
    const unsigned char* planes[3] = {image.plane(0), image.plane(1), image.plane(2)};
    const int strides[3] = {image.stride(0), image.stride(1), image.stride(2)};
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int result =
        tjCompressFromYUVPlanes(handle.get(), planes, image.pixelWidth, strides, image.pixelHeight,
                                TJSAMP_420, &out, &outSize, std::clamp(quality, 1, 100), 0);
    std::unique_ptr<unsigned char, BufferFreer> owned(out);
    if (result != 0)
        return std::nullopt;
    return std::vector<uint8_t>(out, out + outSize);
}

std::optional<std::vector<uint8_t>> JpegCodec::encodeRgba(std::span<const uint8_t> pixels, int32_t width,
                                                          int32_t height, int32_t stride, int quality)
{
    if (width <= 0 || height <= 0 || int64_t(width) * height > RasterImage::kMaxPixels
        || int64_t(stride) < 4 * int64_t(width)
        || int64_t(pixels.size()) < int64_t(stride) * (height - 1) + 4 * int64_t(width))
        return std::nullopt;
    Handle handle(tjInitCompress());
    if (!handle)
        return std::nullopt;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int result = tjCompress2(handle.get(), pixels.data(), width, stride, height, TJPF_RGBA, &out,
                                   &outSize, TJSAMP_420, std::clamp(quality, 1, 100), 0);
    std::unique_ptr<unsigned char, BufferFreer> owned(out);
    if (result != 0)
        return std::nullopt;
    return std::vector<uint8_t>(out, out + outSize);
}
