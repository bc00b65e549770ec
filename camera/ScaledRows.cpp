#include "camera/ScaledRows.h"

#include "camera/PixelShader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace pixelshader;

namespace {

// Sums down carry 256 × 256 / 2 (halved to fit 16 bits), times 256 across.
constexpr float kSumScale = 1.0f / (128 * 256);

bool inside(float position, int32_t size) { return position >= 0 && position < float(size); }

PIXEL_LOOP void sumRows(const uint8_t* top, const uint8_t* bottom, int32_t topWeight, int32_t bottomWeight,
                        int32_t count, int16_t* sums)
{
    for (int32_t i = 0; i < count; ++i)
        sums[i] = int16_t((top[i] * topWeight + bottom[i] * bottomWeight) >> 1);
}

// One output pixel from the sums of two neighbouring source pixels.
inline v4f blend(const int16_t* pair, int16_t lowWeight, int16_t highWeight)
{
#if defined(__SSE2__)
    const __m128i both = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair));
    const __m128i paired = _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8));
    const __m128i weights = _mm_set1_epi32(int32_t(uint16_t(lowWeight)) | (int32_t(highWeight) << 16));
    return v4f(_mm_cvtepi32_ps(_mm_madd_epi16(paired, weights)));
#else
    return v4f{float(pair[0] * lowWeight + pair[4] * highWeight), float(pair[1] * lowWeight + pair[5] * highWeight),
               float(pair[2] * lowWeight + pair[6] * highWeight), float(pair[3] * lowWeight + pair[7] * highWeight)};
#endif
}

}  // namespace

ScaledRows::Tap ScaledRows::tapAt(float position, int32_t size)
{
    if (!inside(position, size))
        return {-1, 0, 0};
    const float u = position - 0.5f;
    const float below = std::floor(u);
    const int32_t low = int32_t(below);
    const auto high = int16_t(std::lround((u - below) * 256));
    // Clamped at the edges: all the weight on the edge pixel.
    if (low < 0)
        return {0, 256, 0};
    if (low + 1 >= size)
        return {size - 1, 256, 0};
    return {low, int16_t(256 - high), high};
}

ScaledRows::ScaledRows(const AffineTransform& inverse, const ColorMatrix& colour, int32_t width, int32_t height)
    : width_(width), height_(height), inverse_(inverse), colour_(colour), columns_(std::size_t(width))
{
    const float centre = float(width) / 2;
    int32_t first = width;
    int32_t last = -1;
    for (int32_t x = 0; x < width; ++x) {
        const Tap tap = tapAt(inverse.a * (float(x) + 0.5f - centre) + inverse.tx + centre, width);
        columns_[std::size_t(x)] = tap;
        if (tap.low >= 0) {
            first = std::min(first, tap.low);
            last = std::max(last, tap.low + (tap.highWeight ? 1 : 0));
        }
    }
    if (last < first)
        return;
    firstColumn_ = first;
    columnCount_ = last - first + 1;
    for (Tap& tap : columns_)
        if (tap.low >= 0)
            tap.low -= first;
}

void ScaledRows::sumDown(const platform::VideoFrame& source, const Tap& down, int16_t* sums) const
{
    const std::size_t offset = std::size_t(firstColumn_) * 4;
    const int32_t next = down.highWeight ? down.low + 1 : down.low;
    const int32_t count = columnCount_ * 4;
    sumRows(source.row(down.low) + offset, source.row(next) + offset, down.lowWeight, down.highWeight, count, sums);
    // The pass across reads a pixel past the last; it weighs nothing.
    std::memcpy(sums + count, sums + count - 4, 4 * sizeof(int16_t));
}

namespace {

template <Colour kKind, class Tap>
PIXEL_LOOP void acrossRow(const Tap* columns, int32_t width, const int16_t* sums, const Shader& shader,
                          uint8_t* out)
{
    for (int32_t x = 0; x < width; ++x) {
        const Tap& column = columns[x];
        if (column.low < 0)
            std::memset(out + 4 * x, 0, 4);
        else
            shader.store<kKind>(blend(sums + 4 * column.low, column.lowWeight, column.highWeight), out + 4 * x);
    }
}

}  // namespace

void ScaledRows::run(const platform::VideoFrame& source, platform::VideoFrame& out, int32_t first,
                     int32_t last) const
{
    // Scaled sums need the multiply even where the colour map is the identity.
    const Colour kind = kindOf(colour_) == Colour::Full ? Colour::Full : Colour::Diagonal;
    const Shader shader(colour_, kSumScale);
    std::vector<int16_t> sums(std::size_t(columnCount_ + 1) * 4);
    const float centre = float(height_) / 2;
    for (int32_t y = first; y < last; ++y) {
        uint8_t* row = out.row(y);
        const Tap down = tapAt(inverse_.d * (float(y) + 0.5f - centre) + inverse_.ty + centre, height_);
        if (down.low < 0 || columnCount_ == 0) {
            std::memset(row, 0, std::size_t(width_) * 4);
            continue;
        }
        sumDown(source, down, sums.data());
        if (kind == Colour::Full)
            acrossRow<Colour::Full>(columns_.data(), width_, sums.data(), shader, row);
        else
            acrossRow<Colour::Diagonal>(columns_.data(), width_, sums.data(), shader, row);
    }
}
