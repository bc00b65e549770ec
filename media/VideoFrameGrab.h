#pragma once

#include "media/RasterImage.h"

#include <optional>
#include <string>

// One picture of a movie file through FFmpeg, at the movie's full frame size.
class VideoFrameGrab {
public:
    // The key frame nearest to `seconds` from the movie's start; none when the
    // file cannot be opened or holds no decodable video.
    static std::optional<RasterImage> keyFrameNear(const std::string& path, double seconds);
};
