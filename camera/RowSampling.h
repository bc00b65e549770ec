#pragma once

#include "camera/PixelShader.h"

#include <cstdint>
#include <span>
#include <vector>

// The two taps of the zoom, in weights of 1/64 that sum to 64: across a
// source row into a row of the output's width, then down between two such
// rows with the gain. Each pass rounds as SSSE3's pmulhrsw does (see
// pixelshader::gained), so the vector and scalar forms agree. Internal to
// ScaledRows.
namespace rowsampling {

constexpr int32_t kTapWeights = 64;
// How far past its last pixel a row handed to `across` may be read.
constexpr int32_t kRowSlack = 32;

// Where each output column takes its two source pixels from, in a span of
// source pixels that starts at the first column any output reads.
class ColumnTaps {
public:
    struct Tap {
        int32_t low;  // in the span; columns outside the source weigh nothing
        int32_t lowWeight;
        int32_t highWeight;
    };

    explicit ColumnTaps(const std::vector<Tap>& taps);

    int32_t width() const { return int32_t(offsets_.size()); }

    // Writes `width()` pixels from `span`, which may be read kRowSlack bytes
    // past the last pixel any column takes.
    void across(const uint8_t* span, uint8_t* out, pixelshader::Vectors vectors = pixelshader::bestVectors()) const;

private:
    // Per column: the byte offset of its left pixel, and the weights of it
    // and its right neighbour as four byte pairs.
    std::vector<int32_t> offsets_;
    std::vector<uint64_t> weights_;
    // When every four neighbouring columns take their left pixels from
    // four neighbouring source pixels (any zoom in), eight columns go at a
    // time: per four columns the byte offset of the first of those pixels,
    // and per eight columns byte shuffles that pick each column's pixels
    // from there and the columns' weights, in the order of the vector lanes.
    enum class GroupLoads { None, Two, One };
    GroupLoads loads_ = GroupLoads::None;
    std::vector<int32_t> groupOffsets_;
    std::vector<uint8_t> groupShuffles_;
    std::vector<uint8_t> groupWeights_;
};

// An output row of `down`: the weights of its two rows and where it goes.
struct DownRow {
    int32_t topWeight;
    int32_t bottomWeight;
    uint8_t* out;
};

// Blends `top` and `bottom` by each output row's weights and applies the
// gains, for `width` pixels. Output rows blended from the same two rows go
// in one call, which loads those rows once for each two of them.
void down(const uint8_t* top, const uint8_t* bottom, std::span<const DownRow> rows, const pixelshader::Gains& gains,
          int32_t width, pixelshader::Vectors vectors = pixelshader::bestVectors());

}  // namespace rowsampling
