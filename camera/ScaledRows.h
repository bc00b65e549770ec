#pragma once

#include "camera/AffineTransform.h"
#include "camera/ColorMatrix.h"
#include "platform/VideoFrame.h"

#include <cstdint>
#include <vector>

// The fused pass for a transform that only scales and moves, which is the
// digital zoom: bilinear sampling split into a pass down (two source rows
// into one row of 16-bit sums) and a pass across (two neighbours of that
// row per output pixel), with weights in 1/256 of a pixel as a graphics
// processor's sampler has them, then the colour map. Internal to FusedPass.
class ScaledRows {
public:
    // `inverse` takes output points (from the centre) back to source points.
    ScaledRows(const AffineTransform& inverse, const ColorMatrix& colour, int32_t width, int32_t height);

    void run(const platform::VideoFrame& source, platform::VideoFrame& out, int32_t first, int32_t last) const;

    // A source column or row and the weights of it and the next one, which
    // sum to 256; `low` < 0 outside the source.
    struct Tap {
        int32_t low;
        int16_t lowWeight;
        int16_t highWeight;
    };

private:
    static Tap tapAt(float position, int32_t size);
    void sumDown(const platform::VideoFrame& source, const Tap& down, int16_t* sums) const;

    int32_t width_;
    int32_t height_;
    AffineTransform inverse_;
    ColorMatrix colour_;
    // Output columns, with `low` counted from `firstColumn_`.
    std::vector<Tap> columns_;
    int32_t firstColumn_ = 0;
    int32_t columnCount_ = 0;
};
