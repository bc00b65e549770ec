#pragma once

#include "camera/AffineTransform.h"
#include "camera/ColorMatrix.h"
#include "camera/PixelShader.h"
#include "camera/RowSampling.h"
#include "platform/VideoFrame.h"

#include <cstdint>
#include <optional>
#include <vector>

// The fused pass for a transform that only scales and moves, which is the
// digital zoom. Each source row a band needs is resampled across once (two
// neighbours per output pixel, weights in 1/64, rounded to 8 bits); each
// output row then blends two of those rows (weights in 1/64) and applies
// the gain, in integers, with vector code where the machine has SSSE3 or
// AVX2 and scalar code of the same arithmetic elsewhere.
//
// A colour map that is more than a gain (saturation) is split into a mix
// that keeps white, applied to the source pixels and stored in 8 bits
// before resampling, as a chain of filters with 8-bit frames between them
// would apply it, and the gain of white after. Internal to FusedPass.
class ScaledRows {
public:
    // `inverse` takes output points (from the centre) back to source points.
    ScaledRows(const AffineTransform& inverse, const ColorMatrix& colour, int32_t width, int32_t height);

    void run(const platform::VideoFrame& source, platform::VideoFrame& out, int32_t first, int32_t last) const;

private:
    class Band;

    int32_t width_;
    // The mix before resampling, when there is one: in integers where its
    // factors allow.
    std::optional<ColorMatrix> mix_;
    std::optional<pixelshader::MixFactors> mixFactors_;
    // The gain after, in 1/512 for red, green, blue and alpha.
    pixelshader::Gains gains_{};
    // The source columns any output column reads, and where each takes its
    // pixels from among them.
    int32_t firstColumn_ = 0;
    int32_t columnCount_ = 0;
    std::optional<rowsampling::ColumnTaps> columns_;
    // Per output row: its two source rows and their weights.
    std::vector<rowsampling::ColumnTaps::Tap> rows_;
};
