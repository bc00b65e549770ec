#pragma once

#include "platform/VideoFrame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct SwsContext;

namespace platform {

// The pixel formats of libcamera's streams that become frames, in the
// order they are preferred: XRGB8888 is copied with its bytes reordered,
// the others go through libswscale.
enum class PixelLayout { Xrgb8888, Nv12, Nv21, Yuyv, Uyvy, Yuv420, Rgb888, Bgr888 };

// The preferred of the layouts a stream offers; none when none will do.
std::optional<PixelLayout> preferredLayout(std::span<const PixelLayout> offered);

// How a stream's YUV samples are coded; RGB streams ignore it.
struct YuvCoding {
    bool rec709 = false;  // else BT.601
    bool fullRange = false;
};

// One plane of a mapped buffer: its bytes, rows `stride` apart.
struct PixelPlane {
    const uint8_t* data = nullptr;
    std::size_t length = 0;
};

// Turns the buffers of one stream configuration into frames (VideoFrame's
// RGBA). Built on the main loop; convert runs on one thread at a time.
class FrameConverter {
public:
    // Why a configuration cannot be converted: a size that is not positive
    // or too large, or rows shorter than the layout's pixels.
    static std::optional<std::string> problem(PixelLayout layout, int32_t width, int32_t height, int32_t stride);

    // For a configuration that has no problem.
    FrameConverter(PixelLayout layout, int32_t width, int32_t height, int32_t stride, YuvCoding coding = {});
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // The frame the planes hold (one for packed layouts, one per plane for
    // NV12 and YUV420, which may also come as one plane holding all); empty
    // when the planes are shorter than the configuration needs.
    VideoFrame convert(std::span<const PixelPlane> planes);

private:
    VideoFrame reordered(const PixelPlane& plane) const;
    VideoFrame scaled(std::span<const PixelPlane> planes);

    PixelLayout layout_;
    int32_t width_;
    int32_t height_;
    int32_t stride_;
    std::unique_ptr<SwsContext, void (*)(SwsContext*)> scaler_;
};

}  // namespace platform
