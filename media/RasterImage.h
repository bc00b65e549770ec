#pragma once

#include <cstdint>
#include <vector>

// An image as the media library handles it: tightly packed 8-bit RGB rows
// and a scale (pixels per point), so its size in points is its pixel size
// divided by the scale. A decoded file has a scale of 1.
struct RasterImage {
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    double scale = 1;
    std::vector<uint8_t> rgb;

    double width() const { return pixelWidth / scale; }
    double height() const { return pixelHeight / scale; }
    bool isEmpty() const { return pixelWidth <= 0 || pixelHeight <= 0; }
};
