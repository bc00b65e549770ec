#pragma once

#include "media/RasterImage.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

// One picture of a movie file through FFmpeg, at the movie's full frame size.
class VideoFrameGrab {
public:
    // What one grab may spend before it gives up on the file.
    struct Limits {
        std::chrono::steady_clock::duration time = std::chrono::seconds(10);
        int64_t bytes = int64_t(64) << 20;
    };

    // The key frame nearest to `seconds` from the movie's start; none when the
    // path is not a regular file (after links), cannot be opened, holds no
    // decodable video, or the grab runs out of its limits. A stop ends the
    // grab at once, from any thread, with none.
    static std::optional<RasterImage> keyFrameNear(const std::string& path, double seconds);
    static std::optional<RasterImage> keyFrameNear(const std::string& path, double seconds, const Limits& limits,
                                                   std::stop_token stop = {});
};
