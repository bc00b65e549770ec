/*
 * Applies folded stages to a range of rows. The constructor inverts the transform once and picks
 * the cheapest way of sampling that fits it; run then only reads that choice, which is why bands
 * can share one pass. Copying and general sampling work row by row here, while pure scaling is
 * handed to ScaledRows for the whole range.
 */
#include "camera/FusedPass.h"

#include "camera/PixelShader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace pixelshader;

namespace {

inline v4f lerp(v4f from, v4f to, float t) { return from + (to - from) * t; }

// A NaN position fails both comparisons and counts as outside, so it never reaches the conversion
// to an integer in tapAt.
inline bool inside(float position, int32_t size) { return position >= 0 && position < float(size); }

// Where a coordinate falls between two source pixels, edges clamped.
struct Tap {
    int32_t low;
    int32_t high;
    float weight;
};

// Pixel centres lie at halves, hence the shift by 0.5: position 2.0 gives u = 1.5, so pixels 1 and
// 2 at weight 0.5. Needs a position that passed inside(): `low` is then at least −1 and `low + 1`
// at most `size`, so one clamp on each is enough. Position 0.25 gives low −1 and high 0, both read
// as pixel 0.
inline Tap tapAt(float position, int32_t size)
{
    const float u = position - 0.5f;
    const float below = std::floor(u);
    const int32_t low = int32_t(below);
    return {std::max(low, 0), std::min(low + 1, size - 1), u - below};
}

// Any other transform (a turn, a shear): each pixel on its own.
template <Colour kKind>
PIXEL_LOOP void generalRow(const platform::VideoFrame& source, int32_t y, const AffineTransform& inverse,
                           const Shader& shader, uint8_t* out)
{
    const float cx = float(source.width) / 2;
    const float cy = float(source.height) / 2;
    const float py = float(y) + 0.5f - cy;
    for (int32_t x = 0; x < source.width; ++x) {
        const float px = float(x) + 0.5f - cx;
        // Output centre to source position, measured from the frame centre. In a row 4 wide with
        // an inverse that only moves by tx = 1, x = 0 gives px = −1.5 and qx = −1.5 + 1 + 2 = 1.5,
        // the centre of source pixel 1.
        const float qx = inverse.a * px + inverse.c * py + inverse.tx + cx;
        const float qy = inverse.b * px + inverse.d * py + inverse.ty + cy;
        if (!inside(qx, source.width) || !inside(qy, source.height)) {
            std::memset(out + 4 * x, 0, 4);
            continue;
        }
        const Tap across = tapAt(qx, source.width);
        const Tap down = tapAt(qy, source.height);
        const uint8_t* top = source.row(down.low);
        const uint8_t* bottom = source.row(down.high);
        const v4f upper = lerp(load(top + 4 * across.low), load(top + 4 * across.high), across.weight);
        const v4f lower = lerp(load(bottom + 4 * across.low), load(bottom + 4 * across.high), across.weight);
        shader.store<kKind>(lerp(upper, lower, down.weight), out + 4 * x);
    }
}

}  // namespace

FusedPass::FusedPass(const FrameStages& stages, int32_t width, int32_t height) : width_(width), colour_(stages.colour)
{
    if (stages.transform.isIdentity())
        return;
    const auto inverse = stages.transform.inverted();
    // Without an inverse no output pixel has a source position, so the whole frame is cleared.
    if (!inverse) {
        sampling_ = Sampling::Cleared;
        return;
    }
    inverse_ = *inverse;
    // With b and c at 0, the source column depends on x alone and the source row on y alone.
    if (inverse_.b == 0 && inverse_.c == 0) {
        sampling_ = Sampling::Scaled;
        scaled_.emplace(inverse_, colour_, width, height);
    } else {
        sampling_ = Sampling::General;
    }
}

void FusedPass::run(const platform::VideoFrame& source, platform::VideoFrame& out, int32_t first, int32_t last) const
{
    if (sampling_ == Sampling::Scaled) {
        scaled_->run(source, out, first, last);
        return;
    }
    for (int32_t y = first; y < last; ++y) {
        uint8_t* row = out.row(y);
        if (sampling_ == Sampling::Copy)
            copyRow(source.row(y), row);
        else if (sampling_ == Sampling::General)
            sampleGeneral(source, row, y);
        else
            std::memset(row, 0, std::size_t(width_) * 4);
    }
}

void FusedPass::copyRow(const uint8_t* in, uint8_t* out) const { applyColour(in, out, width_, colour_); }

void FusedPass::sampleGeneral(const platform::VideoFrame& source, uint8_t* out, int32_t y) const
{
    const Shader shader(colour_, 1);
    // Chosen once per row, so the pixel loop is compiled for one kind of colour map and does not
    // test it per pixel.
    if (kindOf(colour_) == Colour::Full)
        generalRow<Colour::Full>(source, y, inverse_, shader, out);
    else
        generalRow<Colour::Diagonal>(source, y, inverse_, shader, out);
}
