#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// An image as the media library handles it: planar YCbCr 4:2:0 with JPEG's
// full-range coding, which the JPEG codec reads and writes without colour
// conversion, and a scale (pixels per point), so its size in points is its
// pixel size divided by the scale. A decoded file has a scale of 1.
struct RasterImage {
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    double scale = 1;
    // The Y plane, then Cb, then Cr, rows tightly packed. The Y plane is
    // padded to an even width and height (as the JPEG codec reads and writes
    // it); each chroma plane has half those.
    std::vector<uint8_t> planes;

    // Images above this many pixels are refused rather than allocated.
    static constexpr int64_t kMaxPixels = int64_t(1) << 27;

    // Whether both sides are positive and the size is at most kMaxPixels.
    static bool isAllowedSize(int32_t pixelWidth, int32_t pixelHeight);
    // A black image of the size, or an empty one for a size not allowed.
    static RasterImage black(int32_t pixelWidth, int32_t pixelHeight, double scale);

    double width() const { return pixelWidth / scale; }
    double height() const { return pixelHeight / scale; }
    bool isEmpty() const { return pixelWidth <= 0 || pixelHeight <= 0; }

    int32_t chromaWidth() const { return (pixelWidth + 1) / 2; }
    int32_t chromaHeight() const { return (pixelHeight + 1) / 2; }
    // Plane 0 is Y, 1 Cb, 2 Cr.
    uint8_t* plane(int index);
    const uint8_t* plane(int index) const;
    int32_t stride(int index) const { return index == 0 ? 2 * chromaWidth() : chromaWidth(); }
    int32_t rows(int index) const { return index == 0 ? 2 * chromaHeight() : chromaHeight(); }
    bool isWellFormed() const;

private:
    size_t offset(int index) const;
};
