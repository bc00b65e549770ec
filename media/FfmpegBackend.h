#pragma once

#include "media/RasterImage.h"
#include "media/VideoFrameGrab.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

// The entry of the plugin media-ffmpeg (platform/Plugins.h), which does the
// work of VideoFrameGrab.
struct FfmpegBackend {
    static constexpr const char* kEntryPoint = "fieldcompass_media_ffmpeg";

    std::optional<RasterImage> (*keyFrameNear)(const std::string& path, double seconds,
                                               const VideoFrameGrab::Limits& limits, std::stop_token stop);

    // Loaded on the first call; null when the plugin is missing.
    static const FfmpegBackend* loaded();
};
