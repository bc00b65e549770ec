#include "camera/ScaledRows.h"

#include "camera/PixelShader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define HAVE_SSSE3_PATH 1
#endif

using namespace pixelshader;

namespace {

constexpr int32_t kDownWeights = 256;
constexpr int32_t kAcrossWeights = 64;

// A source column or row and the weights of it and the next one, which sum
// to `total`; `low` < 0 outside the source.
struct Tap {
    int32_t low;
    int32_t lowWeight;
    int32_t highWeight;
};

Tap tapAt(float position, int32_t size, int32_t total)
{
    if (!(position >= 0 && position < float(size)))
        return {-1, 0, 0};
    const float u = position - 0.5f;
    const float below = std::floor(u);
    const auto low = int32_t(below);
    const auto high = int32_t(std::lround((u - below) * float(total)));
    // Clamped at the edges: all the weight on the edge pixel.
    if (low < 0)
        return {0, total, 0};
    if (low + 1 >= size)
        return {size - 1, total, 0};
    return {low, total - high, high};
}

PIXEL_LOOP void blendRows(const uint8_t* top, const uint8_t* bottom, int32_t topWeight, int32_t bottomWeight,
                          int32_t count, uint8_t* blended)
{
    // At most 255 × 256 + 128, so 16-bit lanes hold the sum exactly.
    const auto upper = uint16_t(topWeight);
    const auto lower = uint16_t(bottomWeight);
    for (int32_t i = 0; i < count; ++i)
        blended[i] = uint8_t(uint16_t(top[i] * upper + bottom[i] * lower + 128) >> 8);
}

// The pass across with the gain, one pixel; the vector form below does the
// same sums (saturating 16-bit products, rounded shifts, packing clamps).
inline void gainPixel(const uint8_t* pair, uint64_t weights, const int16_t* gains, uint8_t* out)
{
    const int32_t low = int32_t(weights & 0xFF);
    const int32_t high = int32_t((weights >> 8) & 0xFF);
    for (int c = 0; c < 4; ++c)
        out[c] = gained(pair[c] * low + pair[4 + c] * high, gains[c]);
}

#if HAVE_SSSE3_PATH
// Two output pixels: each pair of source pixels interleaved channel by
// channel, multiplied by its byte weights and summed in one instruction,
// then scaled by the gain with rounding.
__attribute__((target("ssse3"))) inline __m128i gainTwoSsse3(const int32_t* offsets, const uint64_t* weights,
                                                             const uint8_t* blended, __m128i gain)
{
    const __m128i interleave = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m128i left = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blended + offsets[0]));
    const __m128i right = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blended + offsets[1]));
    const __m128i pairs = _mm_shuffle_epi8(_mm_unpacklo_epi64(left, right), interleave);
    const __m128i weight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights));
    return _mm_mulhrs_epi16(_mm_maddubs_epi16(pairs, weight), gain);
}

// Four output pixels per step, packed with clamping into one store.
__attribute__((target("ssse3"))) void gainRowSsse3(const int32_t* offsets, const uint64_t* weights, int32_t width,
                                                   const uint8_t* blended, const int16_t* gains, uint8_t* out)
{
    const __m128i gain = _mm_setr_epi16(gains[0], gains[1], gains[2], gains[3], gains[0], gains[1], gains[2], gains[3]);
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i first = gainTwoSsse3(offsets + x, weights + x, blended, gain);
        const __m128i second = gainTwoSsse3(offsets + x + 2, weights + x + 2, blended, gain);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_packus_epi16(first, second));
    }
    for (; x < width; ++x)
        gainPixel(blended + offsets[x], weights[x], gains, out + 4 * x);
}
#endif

void gainRow(const int32_t* offsets, const uint64_t* weights, int32_t width, const uint8_t* blended,
             const int16_t* gains, uint8_t* out)
{
#if HAVE_SSSE3_PATH
    if (hasSsse3()) {
        gainRowSsse3(offsets, weights, width, blended, gains, out);
        return;
    }
#endif
    for (int32_t x = 0; x < width; ++x)
        gainPixel(blended + offsets[x], weights[x], gains, out + 4 * x);
}

}  // namespace

ScaledRows::ScaledRows(const AffineTransform& inverse, const ColorMatrix& colour, int32_t width, int32_t height)
    : width_(width),
      height_(height),
      inverse_(inverse),
      colour_(colour),
      diagonal_(kindOf(colour) != Colour::Full),
      offsets_(std::size_t(width)),
      weights_(std::size_t(width))
{
    // A full map (saturation) comes after resampling at unit gain, on the 8-bit
    // row, as a graphics processor's chain of filters would have it.
    gains_ = diagonal_ ? gainsOf(colour) : Gains{kUnitGain, kUnitGain, kUnitGain, kUnitGain};
    const float centre = float(width) / 2;
    std::vector<Tap> taps(static_cast<std::size_t>(width));
    int32_t first = width;
    int32_t last = -1;
    for (int32_t x = 0; x < width; ++x) {
        const Tap tap = tapAt(inverse.a * (float(x) + 0.5f - centre) + inverse.tx + centre, width, kAcrossWeights);
        taps[std::size_t(x)] = tap;
        if (tap.low >= 0) {
            first = std::min(first, tap.low);
            last = std::max(last, tap.low + (tap.highWeight ? 1 : 0));
        }
    }
    if (last < first)
        return;
    firstColumn_ = first;
    columnCount_ = last - first + 1;
    for (int32_t x = 0; x < width; ++x) {
        const Tap& tap = taps[std::size_t(x)];
        const uint64_t pair = tap.low < 0 ? 0 : uint64_t(tap.lowWeight) | uint64_t(tap.highWeight) << 8;
        offsets_[std::size_t(x)] = tap.low < 0 ? 0 : 4 * (tap.low - first);
        weights_[std::size_t(x)] = pair * 0x0001000100010001ULL;
    }
}

void ScaledRows::run(const platform::VideoFrame& source, platform::VideoFrame& out, int32_t first,
                     int32_t last) const
{
    // One pixel more than the columns: a right neighbour that weighs nothing.
    std::vector<uint8_t> blended(std::size_t(columnCount_ + 1) * 4);
    const std::size_t offset = std::size_t(firstColumn_) * 4;
    const int32_t count = columnCount_ * 4;
    const float centre = float(height_) / 2;
    for (int32_t y = first; y < last; ++y) {
        uint8_t* row = out.row(y);
        const Tap down = tapAt(inverse_.d * (float(y) + 0.5f - centre) + inverse_.ty + centre, height_, kDownWeights);
        if (down.low < 0 || columnCount_ == 0) {
            std::memset(row, 0, std::size_t(width_) * 4);
            continue;
        }
        const int32_t next = down.highWeight ? down.low + 1 : down.low;
        blendRows(source.row(down.low) + offset, source.row(next) + offset, down.lowWeight, down.highWeight, count,
                  blended.data());
        gainRow(offsets_.data(), weights_.data(), width_, blended.data(), gains_.data(), row);
        if (!diagonal_)
            applyColour(row, row, width_, colour_);
    }
}
