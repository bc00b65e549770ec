/*
 * Turns JPEG streams into planar 4:2:0 images and back through TurboJPEG. A stream whose layout
 * matches the image's planes is decoded straight into them; other layouts take a detour over
 * packed RGB. Each public call makes its own handle and checks its input before handing pointers
 * to the library, so calls share no state.
 */
#include "media/JpegCodec.h"

#include "media/PackedRgb.h"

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

// The error code belongs to the handle's latest call, so ask before the handle is used again.
bool decodeSucceeded(int result, void* handle)
{
    // A warning (such as a stream that ends early) still yields a picture.
    return result == 0 || tjGetErrorCode(handle) == TJERR_WARNING;
}

// Streams not coded 4:2:0 are decoded to RGB and coded again in 4:2:0.
std::optional<RasterImage> decodeThroughRgb(void* handle, std::span<const uint8_t> data, int32_t width, int32_t height)
{
    // size_t(4) leads so that the whole product is computed in size_t. At kMaxPixels the buffer is
    // 4 * 2^27 bytes, 512 MiB, and the int row length 4 * width still fits.
    std::vector<uint8_t> pixels(size_t(4) * width * height);
    if (!decodeSucceeded(
            tjDecompress2(handle, data.data(), data.size(), pixels.data(), width, 4 * width, height, TJPF_RGBX, 0),
            handle))
        return std::nullopt;
    return PackedRgb::toPlanar(pixels.data(), width, height, 4 * width, 1);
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
    if (tjDecompressHeader3(handle.get(), data.data(), data.size(), &width, &height, &subsampling, &colorspace) != 0)
        return std::nullopt;
    if (!RasterImage::isAllowedSize(width, height) || (colorspace != TJCS_YCbCr && colorspace != TJCS_GRAY))
        return std::nullopt;
    // Only 4:2:0 and grey fit the planes allocated below. The chroma of a 4:4:4 stream is as large
    // as its luma and would run past the half-size planes.
    if (subsampling != TJSAMP_420 && subsampling != TJSAMP_GRAY)
        return decodeThroughRgb(handle.get(), data, width, height);
    RasterImage image = RasterImage::black(width, height, 1);
    // Grey streams fill only the Y plane; the chroma planes stay neutral.
    unsigned char* planes[3] = {image.plane(0), image.plane(1), image.plane(2)};
    // Strides are those of the padded planes: a width of 5 gives 6 for Y and 3 for each chroma
    // plane.
    int strides[3] = {image.stride(0), image.stride(1), image.stride(2)};
    if (!decodeSucceeded(
            tjDecompressToYUVPlanes(handle.get(), data.data(), data.size(), planes, width, strides, height, 0),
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
    // A null buffer makes TurboJPEG allocate one itself, which must go back through tjFree.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int result = tjCompressFromYUVPlanes(handle.get(), planes, image.pixelWidth, strides, image.pixelHeight,
                                               TJSAMP_420, &out, &outSize, std::clamp(quality, 1, 100), 0);
    // Taken into ownership before the result is looked at, so a buffer left by a failed call is
    // freed too.
    std::unique_ptr<unsigned char, BufferFreer> owned(out);
    if (result != 0)
        return std::nullopt;
    return std::vector<uint8_t>(out, out + outSize);
}

std::optional<std::vector<uint8_t>> JpegCodec::encodeRgba(std::span<const uint8_t> pixels, int32_t width,
                                                          int32_t height, int32_t stride, int quality)
{
    // The last row need not reach the full stride: 3 x 2 pixels with a stride of 16 need 16 * 1 +
    // 12 = 28 bytes, not 32. The 64-bit products keep large sides from overflowing the check.
    if (width <= 0 || height <= 0 || int64_t(width) * height > RasterImage::kMaxPixels ||
        int64_t(stride) < 4 * int64_t(width) ||
        int64_t(pixels.size()) < int64_t(stride) * (height - 1) + 4 * int64_t(width))
        return std::nullopt;
    Handle handle(tjInitCompress());
    if (!handle)
        return std::nullopt;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int result = tjCompress2(handle.get(), pixels.data(), width, stride, height, TJPF_RGBA, &out, &outSize,
                                   TJSAMP_420, std::clamp(quality, 1, 100), 0);
    std::unique_ptr<unsigned char, BufferFreer> owned(out);
    if (result != 0)
        return std::nullopt;
    return std::vector<uint8_t>(out, out + outSize);
}
