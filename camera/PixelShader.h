#pragma once

#include "camera/ColorMatrix.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The per-pixel end of the fused pass: four lanes, one per channel, which
// the compiler maps onto the machine's vector unit (SSE, NEON) or scalar
// code. Internal to the camera library.
namespace pixelshader {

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
    return v4f(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero)));
#else
    v4u8 bytes;
    std::memcpy(&bytes, pixel, 4);
    return __builtin_convertvector(bytes, v4f);
#endif
}

// Rounds and clamps to 0 … 255; NaN comes out as 0, never as an undefined
// conversion.
inline void storeRounded(v4f value, uint8_t* out)
{
    value += 0.5f;
#if defined(__SSE2__)
    // max returns its second operand for NaN.
    const __m128 clamped = _mm_min_ps(_mm_max_ps(__m128(value), _mm_setzero_ps()), _mm_set1_ps(255));
    const __m128i lanes = _mm_cvttps_epi32(clamped);
    const __m128i words = _mm_packs_epi32(lanes, lanes);
    const int32_t packed = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(out, &packed, 4);
#else
    const v4f zero{};
    const v4f top{255, 255, 255, 255};
    value = value > zero ? value : zero;
    value = value < top ? value : top;
    const v4u8 bytes = __builtin_convertvector(__builtin_convertvector(value, v4i), v4u8);
    std::memcpy(out, &bytes, 4);
#endif
}

// How much of the colour map a pixel loop needs to apply.
enum class Colour { Identity, Diagonal, Full };

inline Colour kindOf(const ColorMatrix& colour)
{
    const auto& m = colour.m;
    if (colour.isIdentity())
        return Colour::Identity;
    return m[0][1] == 0 && m[0][2] == 0 && m[1][0] == 0 && m[1][2] == 0 && m[2][0] == 0 && m[2][1] == 0
               ? Colour::Diagonal
               : Colour::Full;
}

// The colour map on pixels whose channels come `scale` times too large
// (Identity leaves them as they come).
struct Shader {
    v4f red, green, blue, alpha, diagonal;

    Shader(const ColorMatrix& colour, float scale)
        : red{colour.m[0][0] * scale, colour.m[1][0] * scale, colour.m[2][0] * scale, 0},
          green{colour.m[0][1] * scale, colour.m[1][1] * scale, colour.m[2][1] * scale, 0},
          blue{colour.m[0][2] * scale, colour.m[1][2] * scale, colour.m[2][2] * scale, 0},
          alpha{0, 0, 0, scale},
          diagonal{colour.m[0][0] * scale, colour.m[1][1] * scale, colour.m[2][2] * scale, scale}
    {
    }

    template <Colour kKind>
    void store(v4f pixel, uint8_t* out) const
    {
        if constexpr (kKind == Colour::Full)
            pixel = red * pixel[0] + green * pixel[1] + blue * pixel[2] + alpha * pixel[3];
        else if constexpr (kKind == Colour::Diagonal)
            pixel *= diagonal;
        storeRounded(pixel, out);
    }
};

// The vector forms a row loop may take: the best this machine runs, or
// fewer, so that each form can be held against the scalar one.
enum class Vectors { None, Ssse3, Avx2 };
Vectors bestVectors();

// The colour map on a row of `width` pixels; `in` may be `out`.
void applyColour(const uint8_t* in, uint8_t* out, int32_t width, const ColorMatrix& colour,
                 Vectors vectors = bestVectors());

// Integer gains in 1/512 for red, green, blue and alpha. A channel value c
// weighed by w/64 becomes (c · w · g + 2^14) >> 15, clamped to 0 … 255: the
// rounding of SSSE3's pmulhrsw, so the vector and scalar forms agree.
using Gains = std::array<int16_t, 4>;
constexpr int16_t kUnitGain = 512;
int16_t fixedGain(float gain);
Gains gainsOf(const ColorMatrix& diagonal);
inline uint8_t gained(int32_t weighted, int16_t gain)
{
    const int32_t value = (weighted * gain + (1 << 14)) >> 15;
    return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

// A colour map in integers, for maps whose factors in each row add up in
// size to less than 7.8: each channel value c, as c · 128, is weighed by
// factors f in 1/4096 with rounding, ((c · 128 · f + 2^14) >> 15), the three
// terms are added and the sum s in 1/16 is rounded to (s · 2048 + 2^14) >> 15,
// then clamped to 0 … 255 (pmulhrsw throughout, so the vector and scalar
// forms agree). Per 16-bit lane of two pixels: the factors of each channel
// itself, of the channel after it (green for red, blue for green, red for
// blue) and of the one after that; alpha keeps itself.
struct MixFactors {
    std::array<int16_t, 8> own{}, next{}, afterNext{};
};
std::optional<MixFactors> mixFactorsOf(const ColorMatrix& colour);
void mixRow(const uint8_t* in, uint8_t* out, int32_t width, const MixFactors& factors, Vectors vectors = bestVectors());

}  // namespace pixelshader

// The pixel loops in a version for AVX2 machines as well, picked at load
// time; elsewhere the baseline build. Not under ThreadSanitizer, whose
// runtime is not up yet when the loader picks the version.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define PIXEL_LOOP __attribute__((target_clones("arch=haswell", "default")))
#else
#define PIXEL_LOOP
#endif
