#pragma once

#include "media/RasterImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The thumbnails of the library's items, JPEG at quality 20: a photo's at
// one pixel per point with its longer side 150 pixels, a movie's the key
// frame nearest 1 s at the movie's full size (through the FFmpeg plugin). None
// for what cannot be read or coded. From any thread.
class Thumbnails {
public:
    static std::optional<std::vector<uint8_t>> ofImage(const RasterImage& image);
    static std::optional<std::vector<uint8_t>> ofMovie(const std::string& path);
};
