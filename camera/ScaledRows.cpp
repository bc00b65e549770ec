#include "camera/ScaledRows.h"

#include "camera/PixelShader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

using namespace pixelshader;

namespace {

// Sums down carry each value times 128 (the weights of 256, halved to fit 16
// bits), and the pass across times 256 more.
constexpr float kSumScale = 1.0f / (128 * 256);

bool inside(float position, int32_t size) { return position >= 0 && position < float(size); }

PIXEL_LOOP void sumRows(const uint8_t* top, const uint8_t* bottom, int32_t topWeight, int32_t bottomWeight,
                        int32_t count, int16_t* sums)
{
    // At most 255 × 256, so 16-bit lanes hold the sum exactly.
    const auto upper = uint16_t(topWeight);
    const auto lower = uint16_t(bottomWeight);
    for (int32_t i = 0; i < count; ++i) {
        const auto sum = uint16_t(top[i] * upper + bottom[i] * lower);
        sums[i] = int16_t(sum >> 1);
    }
}

// One output pixel from the sums of two neighbouring source pixels.
template <class Tap>
inline v4f blend(const int16_t* sums, const Tap& column)
{
    const int16_t* pair = sums + 4 * column.low;
#if defined(__SSE2__)
    // The two weights side by side are the pairs' multipliers.
    int32_t weights;
    static_assert(offsetof(Tap, highWeight) == offsetof(Tap, lowWeight) + 2);
    std::memcpy(&weights, &column.lowWeight, 4);
    const __m128i both = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair));
    const __m128i paired = _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8));
    return v4f(_mm_cvtepi32_ps(_mm_madd_epi16(paired, _mm_set1_epi32(weights))));
#else
    const int32_t low = column.lowWeight;
    const int32_t high = column.highWeight;
    return v4f{float(pair[0] * low + pair[4] * high), float(pair[1] * low + pair[5] * high),
               float(pair[2] * low + pair[6] * high), float(pair[3] * low + pair[7] * high)};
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
    int32_t x = 0;
#if defined(__SSE2__)
    if constexpr (kKind == Colour::Diagonal) {
        // Four pixels at a time, rounded and clamped as storeRounded does,
        // packed into one store.
        const __m128 gain = __m128(shader.diagonal);
        const auto one = [&](int32_t at) {
            const Tap& column = columns[at];
            if (column.low < 0)
                return _mm_setzero_si128();
            const __m128 value = _mm_add_ps(_mm_mul_ps(__m128(blend(sums, column)), gain), _mm_set1_ps(0.5f));
            return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(value, _mm_setzero_ps()), _mm_set1_ps(255)));
        };
        for (; x + 4 <= width; x += 4) {
            const __m128i first = _mm_packs_epi32(one(x), one(x + 1));
            const __m128i second = _mm_packs_epi32(one(x + 2), one(x + 3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_packus_epi16(first, second));
        }
    }
#endif
    for (; x < width; ++x) {
        const Tap& column = columns[x];
        if (column.low < 0)
            std::memset(out + 4 * x, 0, 4);
        else
            shader.store<kKind>(blend(sums, column), out + 4 * x);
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
