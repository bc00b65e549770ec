#pragma once

#include "media/RasterImage.h"
#include "media/VideoFrameGrab.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

// The media library's work that FFmpeg does, behind the plugin media-ffmpeg
// (media/FfmpegBackend.h); VideoFrameGrab states the contract.
namespace ffmpeg {

bool drawPlanar(const uint8_t* const source[4], const int sourceStride[4], int32_t width, int32_t height,
                AVPixelFormat format, bool sourceFullRange, RasterImage& target);

std::optional<RasterImage> keyFrameNear(const std::string& path, double seconds, const VideoFrameGrab::Limits& limits,
                                        std::stop_token stop);

}  // namespace ffmpeg
