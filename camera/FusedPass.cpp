#include "camera/FusedPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Four lanes, one per channel of a pixel: the compiler maps these onto the
// machine's vector unit (SSE, NEON) and falls back to scalar code elsewhere.
using v4f = float __attribute__((vector_size(16)));
using v4i = int32_t __attribute__((vector_size(16)));
using v4u8 = uint8_t __attribute__((vector_size(4)));

// Widening and narrowing the four bytes of a pixel have no portable vector
// form the compilers map well, so on x86 they are spelled out.
inline v4f load(const uint8_t* pixel)
{
#if defined(__SSE2__)
    int32_t word;
    std::memcpy(&word, pixel, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    return v4f(_mm_cvtepi32_ps(lanes));
#else
    v4u8 bytes;
    std::memcpy(&bytes, pixel, 4);
    return __builtin_convertvector(bytes, v4f);
#endif
}

// Values already within 0 … 255.
inline void storeBytes(v4f value, uint8_t* out)
{
#if defined(__SSE2__)
    const __m128i lanes = _mm_cvttps_epi32(__m128(value));
    const __m128i words = _mm_packs_epi32(lanes, lanes);
    const int32_t packed = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(out, &packed, 4);
#else
    const v4u8 bytes = __builtin_convertvector(__builtin_convertvector(value, v4i), v4u8);
    std::memcpy(out, &bytes, 4);
#endif
}

inline v4f lerp(v4f from, v4f to, float t) { return from + (to - from) * t; }

// The colour map on one pixel, rounded and clamped into the output bytes.
// NaN and infinities from extreme values come out as 0 or 255, never as
// undefined conversions.
struct Shader {
    v4f red, green, blue;
    static constexpr v4f alpha{0, 0, 0, 1};

    explicit Shader(const ColorMatrix& colour)
        : red{colour.m[0][0], colour.m[1][0], colour.m[2][0], 0},
          green{colour.m[0][1], colour.m[1][1], colour.m[2][1], 0},
          blue{colour.m[0][2], colour.m[1][2], colour.m[2][2], 0}
    {
    }

    template <bool kIdentity>
    void store(v4f pixel, uint8_t* out) const
    {
        v4f value = pixel;
        if constexpr (!kIdentity)
            value = red * pixel[0] + green * pixel[1] + blue * pixel[2] + alpha * pixel[3];
        value += 0.5f;
        const v4f zero{};
        const v4f top{255, 255, 255, 255};
        value = value > zero ? value : zero;
        value = value < top ? value : top;
        storeBytes(value, out);
    }
};

// Where a coordinate of a sampled point falls between two source pixels,
// with the edges clamped.
struct Tap {
    int32_t low;
    int32_t high;
    float weight;
};

inline Tap tapAt(float position, int32_t size)
{
    const float u = position - 0.5f;
    const float below = std::floor(u);
    const int32_t low = int32_t(below);
    return {std::max(low, 0), std::min(low + 1, size - 1), u - below};
}

inline bool inside(float position, int32_t size) { return position >= 0 && position < float(size); }

// The pixel loops in a version for AVX2 machines as well, picked at load
// time; elsewhere the baseline build.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PIXEL_LOOP __attribute__((target_clones("arch=haswell", "default")))
#else
#define PIXEL_LOOP
#endif

template <class Shader>
PIXEL_LOOP void colourLoop(const uint8_t* in, uint8_t* out, int32_t width, const Shader& shader)
{
    for (int32_t x = 0; x < width; ++x)
        shader.template store<false>(load(in + 4 * x), out + 4 * x);
}

}  // namespace

FusedPass::FusedPass(const FrameStages& stages, int32_t width, int32_t height)
    : width_(width),
      height_(height),
      sampling_(Sampling::Copy),
      colour_(stages.colour),
      colourIsIdentity_(stages.colour.isIdentity())
{
    if (stages.transform.isIdentity())
        return;
    const auto inverse = stages.transform.inverted();
    if (!inverse) {
        sampling_ = Sampling::Cleared;
        return;
    }
    inverse_ = *inverse;
    if (inverse_.b != 0 || inverse_.c != 0) {
        sampling_ = Sampling::General;
        return;
    }
    sampling_ = Sampling::AxisAligned;
    const float centre = float(width) / 2;
    columns_.resize(std::size_t(width));
    for (int32_t x = 0; x < width; ++x) {
        const float position = inverse_.a * (float(x) + 0.5f - centre) + inverse_.tx + centre;
        if (!inside(position, width)) {
            columns_[std::size_t(x)] = {-1, -1, 0};
            continue;
        }
        const Tap tap = tapAt(position, width);
        columns_[std::size_t(x)] = {4 * tap.low, 4 * tap.high, tap.weight};
    }
}

void FusedPass::run(const platform::VideoFrame& source, platform::VideoFrame& out, int32_t first,
                    int32_t last) const
{
    for (int32_t y = first; y < last; ++y) {
        uint8_t* row = out.row(y);
        switch (sampling_) {
        case Sampling::Copy:
            colourRow(source.row(y), row);
            break;
        case Sampling::AxisAligned:
            sampleAxisAligned(source, row, y);
            break;
        case Sampling::General:
            sampleGeneral(source, row, y);
            break;
        case Sampling::Cleared:
            std::memset(row, 0, std::size_t(width_) * 4);
            break;
        }
    }
}

void FusedPass::colourRow(const uint8_t* in, uint8_t* out) const
{
    if (colourIsIdentity_) {
        std::memcpy(out, in, std::size_t(width_) * 4);
        return;
    }
    colourLoop(in, out, width_, Shader(colour_));
}

namespace {

template <bool kIdentity, class Column>
PIXEL_LOOP void axisAlignedRow(const uint8_t* top, const uint8_t* bottom, float down, const Column* columns,
                               int32_t width, const Shader& shader, uint8_t* out)
{
    for (int32_t x = 0; x < width; ++x) {
        const Column& column = columns[x];
        if (column.low < 0) {
            std::memset(out + 4 * x, 0, 4);
            continue;
        }
        const v4f upper = lerp(load(top + column.low), load(top + column.high), column.weight);
        const v4f lower = lerp(load(bottom + column.low), load(bottom + column.high), column.weight);
        shader.store<kIdentity>(lerp(upper, lower, down), out + 4 * x);
    }
}

template <bool kIdentity>
PIXEL_LOOP void generalRow(const platform::VideoFrame& source, int32_t y, const AffineTransform& inverse,
                const Shader& shader, uint8_t* out)
{
    const float cx = float(source.width) / 2;
    const float cy = float(source.height) / 2;
    const float py = float(y) + 0.5f - cy;
    for (int32_t x = 0; x < source.width; ++x) {
        const float px = float(x) + 0.5f - cx;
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
        shader.store<kIdentity>(lerp(upper, lower, down.weight), out + 4 * x);
    }
}

}  // namespace

void FusedPass::sampleAxisAligned(const platform::VideoFrame& source, uint8_t* out, int32_t y) const
{
    const float centre = float(height_) / 2;
    const float position = inverse_.d * (float(y) + 0.5f - centre) + inverse_.ty + centre;
    if (!inside(position, height_)) {
        std::memset(out, 0, std::size_t(width_) * 4);
        return;
    }
    const Tap down = tapAt(position, height_);
    const Shader shader(colour_);
    if (colourIsIdentity_)
        axisAlignedRow<true>(source.row(down.low), source.row(down.high), down.weight, columns_.data(), width_,
                             shader, out);
    else
        axisAlignedRow<false>(source.row(down.low), source.row(down.high), down.weight, columns_.data(), width_,
                              shader, out);
}

void FusedPass::sampleGeneral(const platform::VideoFrame& source, uint8_t* out, int32_t y) const
{
    const Shader shader(colour_);
    if (colourIsIdentity_)
        generalRow<true>(source, y, inverse_, shader, out);
    else
        generalRow<false>(source, y, inverse_, shader, out);
}
