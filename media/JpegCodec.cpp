#include "media/JpegCodec.h"

#include <turbojpeg.h>

#include <memory>

namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct BufferFreer {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

}  // namespace

std::optional<RasterImage> JpegCodec::decode(std::span<const uint8_t> data)
{
    if (data.empty())
        return std::nullopt;
    Handle handle(tjInitDecompress());
    if (!handle)
        return std::nullopt;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data.data(), data.size(), &width, &height,
                            &subsampling, &colorspace) != 0)
        return std::nullopt;
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels)
        return std::nullopt;

    RasterImage image{width, height, 1, std::vector<uint8_t>(size_t(width) * height * 3)};
    if (tjDecompress2(handle.get(), data.data(), data.size(), image.rgb.data(), width, 0, height,
                      TJPF_RGB, 0) != 0
        && tjGetErrorCode(handle.get()) != TJERR_WARNING)
        return std::nullopt;
    return image;
}

std::optional<std::vector<uint8_t>> JpegCodec::encode(const RasterImage& image, int quality)
{
    if (image.isEmpty() || image.rgb.size() != size_t(image.pixelWidth) * image.pixelHeight * 3)
        return std::nullopt;
    Handle handle(tjInitCompress());
    if (!handle)
        return std::nullopt;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int rc = tjCompress2(handle.get(), image.rgb.data(), image.pixelWidth, 0,
                               image.pixelHeight, TJPF_RGB, &out, &outSize, TJSAMP_420, quality, 0);
    std::unique_ptr<unsigned char, BufferFreer> owned(out);
    if (rc != 0)
        return std::nullopt;
    return std::vector<uint8_t>(out, out + outSize);
}
