#pragma once

#include "camera/AffineTransform.h"
#include "camera/ColorMatrix.h"
#include "platform/VideoFrame.h"

#include <array>
#include <cstdint>
#include <vector>

// The fused pass for a transform that only scales and moves, which is the
// digital zoom: bilinear sampling split into a pass down (two source rows
// blended into one 8-bit row, weights in 1/256) and a pass across (two
// neighbours in that row per output pixel, weights in 1/64), then the
// colour map. A diagonal map (the gain) stays in integers, with vector code
// where the machine has SSSE3 and scalar code of the same arithmetic
// elsewhere. Internal to FusedPass.
class ScaledRows {
public:
    // `inverse` takes output points (from the centre) back to source points.
    ScaledRows(const AffineTransform& inverse, const ColorMatrix& colour, int32_t width, int32_t height);

    void run(const platform::VideoFrame& source, platform::VideoFrame& out, int32_t first, int32_t last) const;

private:
    int32_t width_;
    int32_t height_;
    AffineTransform inverse_;
    ColorMatrix colour_;
    bool diagonal_;
    // The diagonal map's factors for red, green, blue and alpha, in 1/512.
    std::array<int16_t, 4> gains_{};
    // Per output column: the byte offset of its left source pixel in the
    // blended row, and the weights of it and its right neighbour as four
    // byte pairs (a pass-across multiplier as it stands). Columns outside
    // the source weigh nothing.
    std::vector<int32_t> offsets_;
    std::vector<uint64_t> weights_;
    // The source columns the blended row holds.
    int32_t firstColumn_ = 0;
    int32_t columnCount_ = 0;
};
