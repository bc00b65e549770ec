/*
 * Turns camera buffers of several pixel layouts into tightly packed RGBA frames. XRGB takes a
 * short path that only reorders bytes, row by row; the other layouts go through a libswscale
 * context set up once in the constructor. The constructor takes its geometry as given, so
 * problem() has to be asked first. Buffers too short for their layout, or a scaler that could not
 * be made, give an empty frame.
 */
#include "platform/camera/libcamera/FrameConverter.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

// Both limits count: 16384 by 4096 is exactly the largest image, while 16384 by 16384 has allowed
// sides but four times the pixels.
constexpr int32_t kLargestSide = 1 << 14;
constexpr int64_t kLargestImage = int64_t(1) << 26;  // pixels, as VideoFrame's

// Bytes a pixel takes in a row of the first plane, from which problem() gets the shortest stride:
// 1280 pixels of Yuyv need 2560.
int32_t bytesPerPixel(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::Xrgb8888:
        return 4;
    case PixelLayout::Rgb888:
    case PixelLayout::Bgr888:
        return 3;
    case PixelLayout::Yuyv:
    case PixelLayout::Uyvy:
        return 2;
    case PixelLayout::Nv12:
    case PixelLayout::Nv21:
    case PixelLayout::Yuv420:
        break;
    }
    return 1;  // of the luma plane
}

AVPixelFormat ffmpegFormat(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::Xrgb8888:
        return AV_PIX_FMT_BGR0;
    case PixelLayout::Nv12:
        return AV_PIX_FMT_NV12;
    case PixelLayout::Nv21:
        return AV_PIX_FMT_NV21;
    case PixelLayout::Yuyv:
        return AV_PIX_FMT_YUYV422;
    case PixelLayout::Uyvy:
        return AV_PIX_FMT_UYVY422;
    case PixelLayout::Yuv420:
        return AV_PIX_FMT_YUV420P;
    // libcamera names packed RGB by its bytes from the last (DRM's way).
    case PixelLayout::Rgb888:
        return AV_PIX_FMT_BGR24;
    case PixelLayout::Bgr888:
        break;
    }
    return AV_PIX_FMT_RGB24;
}

// The planes a layout has: bytes per row and rows of each, after the first.
struct PlaneShape {
    std::size_t stride;
    std::size_t rows;
};

// Chroma rows round up, so 5 luma rows have 3 of chroma. Nv12 and Nv21 interleave both chroma
// samples and keep the luma stride, while Yuv420 splits them into two planes of half the stride. A
// shape of no rows ends the list for scaled().
std::array<PlaneShape, 3> planeShapes(PixelLayout layout, int32_t height, int32_t stride)
{
    const std::size_t rows = std::size_t(height);
    const std::size_t chromaRows = (rows + 1) / 2;
    const std::size_t row = std::size_t(stride);
    switch (layout) {
    case PixelLayout::Nv12:
    case PixelLayout::Nv21:
        return {PlaneShape{row, rows}, PlaneShape{row, chromaRows}, PlaneShape{0, 0}};
    case PixelLayout::Yuv420:
        return {PlaneShape{row, rows}, PlaneShape{row / 2, chromaRows}, PlaneShape{row / 2, chromaRows}};
    default:
        break;
    }
    return {PlaneShape{row, rows}, PlaneShape{0, 0}, PlaneShape{0, 0}};
}

using Bytes16 = uint8_t __attribute__((vector_size(16)));

// XRGB8888 is B, G, R, X in memory; VideoFrame wants R, G, B, opaque. Four
// pixels a byte shuffle, which ARM always has and x86 from SSSE3 on.
[[gnu::always_inline]] inline void reorderPixels(const uint8_t* in, uint8_t* out, int32_t width)
{
    const Bytes16 opaque = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    int32_t x = 0;
    // Loads and stores go through memcpy because rows need not be aligned to 16 bytes. A width of
    // 10 makes two passes here and leaves 2 pixels to the loop below.
    for (; x + 4 <= width; x += 4) {
        Bytes16 pixels;
        std::memcpy(&pixels, in + 4 * x, sizeof pixels);
        pixels = __builtin_shufflevector(pixels, pixels, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15) | opaque;
        std::memcpy(out + 4 * x, &pixels, sizeof pixels);
    }
    for (; x < width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, in + 4 * x, 4);
        // On a little-endian machine blue is the lowest byte: 0x00112233 becomes 0xff332211, which
        // lies in memory as 11, 22, 33, ff.
        pixel = 0xff000000u | ((pixel & 0xffu) << 16) | (pixel & 0xff00u) | ((pixel >> 16) & 0xffu);
        std::memcpy(out + 4 * x, &pixel, 4);
    }
}

void reorderPlain(const uint8_t* in, uint8_t* out, int32_t width) { reorderPixels(in, out, width); }

#if defined(__x86_64__)
// The same body inlined and compiled for SSSE3; only a processor that has it may run this.
[[gnu::target("ssse3")]] void reorderSsse3(const uint8_t* in, uint8_t* out, int32_t width)
{
    reorderPixels(in, out, width);
}

using Bytes32 = uint8_t __attribute__((vector_size(32)));

// Eight pixels a shuffle, half the instructions: a frame in the cache
// goes at the pace of a copy.
[[gnu::target("avx2")]] void reorderAvx2(const uint8_t* in, uint8_t* out, int32_t width)
{
    const Bytes32 opaque = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255,
                            0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        Bytes32 pixels;
        std::memcpy(&pixels, in + 4 * x, sizeof pixels);
        pixels = __builtin_shufflevector(pixels, pixels, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 18, 17,
                                         16, 19, 22, 21, 20, 23, 26, 25, 24, 27, 30, 29, 28, 31) |
                 opaque;
        std::memcpy(out + 4 * x, &pixels, sizeof pixels);
    }
    // Fewer than 8 pixels are left: of 13, 5 come here, 4 going in one shuffle and the last alone.
    reorderPixels(in + 4 * x, out + 4 * x, width - x);
}
#endif

// Chosen once, by asking the processor rather than through an ifunc, which
// runs before the sanitisers' runtime does.
void reorderRow(const uint8_t* in, uint8_t* out, int32_t width)
{
#if defined(__x86_64__)
    static const auto reorder = __builtin_cpu_supports("avx2")    ? reorderAvx2
                                : __builtin_cpu_supports("ssse3") ? reorderSsse3
                                                                  : reorderPlain;
#else
    constexpr auto reorder = reorderPlain;
#endif
    reorder(in, out, width);
}

}  // namespace

std::optional<PixelLayout> preferredLayout(std::span<const PixelLayout> offered)
{
    if (offered.empty())
        return std::nullopt;
    // The lowest enumerator wins, so the order of PixelLayout's values is the ranking; reordering
    // them changes the choice.
    return *std::min_element(offered.begin(), offered.end());
}

std::optional<std::string> FrameConverter::problem(PixelLayout layout, int32_t width, int32_t height, int32_t stride)
{
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide ||
        int64_t(width) * height > kLargestImage)
        return "a frame size of " + std::to_string(width) + "x" + std::to_string(height);
    // The width is bounded by now, so the product is at most 65536, which is also the longest
    // stride allowed.
    if (stride < width * bytesPerPixel(layout) || stride > 4 * kLargestSide)
        return "rows of " + std::to_string(stride) + " bytes for " + std::to_string(width) + " pixels";
    return std::nullopt;
}

FrameConverter::FrameConverter(PixelLayout layout, int32_t width, int32_t height, int32_t stride, YuvCoding coding)
    : layout_(layout), width_(width), height_(height), stride_(stride), scaler_(nullptr, sws_freeContext)
{
    if (layout == PixelLayout::Xrgb8888)
        return;
    // Both sides have the same size, so SWS_POINT has no resizing of the picture to do, only the
    // change of format.
    scaler_.reset(sws_getContext(width, height, ffmpegFormat(layout), width, height, AV_PIX_FMT_RGBA, SWS_POINT,
                                 nullptr, nullptr, nullptr));
    if (!scaler_)
        return;
    const int* source = sws_getCoefficients(coding.rec709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    // The target is full range (the 1 after its coefficients). Brightness 0, and contrast and
    // saturation of 1 << 16, which is 1.0 in 16.16 fixed point, leave the picture's own values
    // alone.
    sws_setColorspaceDetails(scaler_.get(), source, coding.fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                             1 << 16, 1 << 16);
}

FrameConverter::~FrameConverter() = default;

VideoFrame FrameConverter::convert(std::span<const PixelPlane> planes)
{
    if (planes.empty())
        return {};
    return layout_ == PixelLayout::Xrgb8888 ? reordered(planes.front()) : scaled(planes);
}

VideoFrame FrameConverter::reordered(const PixelPlane& plane) const
{
    // The last row's padding counts too: a stride of 7680 and 1080 rows need 8294400 bytes.
    if (plane.length < std::size_t(stride_) * std::size_t(height_))
        return {};
    VideoFrame frame;
    frame.width = width_;
    frame.height = height_;
    frame.stride = 4 * width_;
    frame.pixels.resize(std::size_t(frame.stride) * std::size_t(height_));
    for (int32_t y = 0; y < height_; ++y)
        reorderRow(plane.data + std::size_t(y) * std::size_t(stride_), frame.row(y), width_);
    return frame;
}

VideoFrame FrameConverter::scaled(std::span<const PixelPlane> planes)
{
    if (!scaler_)
        return {};
    const auto shapes = planeShapes(layout_, height_, stride_);
    std::array<const uint8_t*, 4> source{};
    std::array<int, 4> strides{};
    // One plane may hold them all, one after the other.
    const bool together = planes.size() == 1;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < shapes.size() && shapes[i].rows > 0; ++i) {
        // For Nv12 in one plane, with a stride of 640 and 480 rows, luma takes 307200 bytes and
        // chroma the next 153600, so the plane must hold 460800. Separate planes each start at 0,
        // and one that was not passed is null here.
        const PixelPlane* plane = together ? &planes[0] : i < planes.size() ? &planes[i] : nullptr;
        const std::size_t start = together ? offset : 0;
        const std::size_t bytes = shapes[i].stride * shapes[i].rows;
        if (!plane || plane->length < start + bytes)
            return {};
        source[i] = plane->data + start;
        strides[i] = int(shapes[i].stride);
        offset += bytes;
    }
    VideoFrame frame;
    frame.width = width_;
    frame.height = height_;
    frame.stride = 4 * width_;
    frame.pixels.resize(std::size_t(frame.stride) * std::size_t(height_));
    uint8_t* target[4] = {frame.pixels.data(), nullptr, nullptr, nullptr};
    const int targetStride[4] = {frame.stride, 0, 0, 0};
    // sws_scale returns the rows it wrote; any other count than the full height drops the frame
    // rather than pass on a partly drawn one.
    if (sws_scale(scaler_.get(), source.data(), strides.data(), 0, height_, target, targetStride) != height_)
        return {};
    return frame;
}

}  // namespace platform
