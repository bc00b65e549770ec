/*
 * Applies a colour matrix to a row of four-channel pixels by the cheapest arithmetic that can hold
 * it: a copy for the identity, one integer gain per channel for a diagonal matrix, integer factors
 * for a full one, and floats when those factors are too large for 16 bits. applyColour makes that
 * choice, converts the matrix to fixed point and hands the row to an AVX2, SSSE3 or scalar loop.
 * The vector loops take blocks of eight or four pixels and leave the rest to the scalar loop, so
 * the arithmetic of the forms has to change together.
 */
#include "camera/PixelShader.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HAVE_X86_PATHS 1
#endif

namespace pixelshader {

namespace {

constexpr int32_t kMixUnit = 4096;
// The largest sum of a row's factors, in 1/4096, whose terms and partial
// sums stay within 16 bits.
constexpr float kMixLimit = 32000;

// Starts at pixel `from` so that the vector forms can hand over their leftover pixels. The weight
// 64 and the unit gain 512 multiply to 2^15, which the shift in gained removes: 100 at gain 768
// gives (4915200 + 16384) >> 15 = 150.
void gainLoop(const uint8_t* in, uint8_t* out, int32_t from, int32_t width, const Gains& gains)
{
    for (int32_t i = 4 * from; i < 4 * width; ++i)
        out[i] = gained(in[i] * 64, gains[std::size_t(i & 3)]);
}

// The result is in 1/16: a factor of 4096 turns 100 into 1600. 128 is the largest power of two
// that keeps a weighed 255 (32640) within a signed 16-bit lane.
inline int32_t mixTerm(int32_t value, int16_t factor) { return (value * 128 * factor + (1 << 14)) >> 15; }

void mixLoop(const uint8_t* in, uint8_t* out, int32_t from, int32_t width, const MixFactors& f)
{
    for (int32_t x = from; x < width; ++x) {
        const uint8_t* p = in + 4 * x;
        uint8_t* q = out + 4 * x;
        // Collected here first because `in` may be `out`: storing red at once would change what
        // green and blue are mixed from.
        uint8_t mixed[3];
        for (int c = 0; c < 3; ++c) {
            const int32_t sum = mixTerm(p[c], f.own[std::size_t(c)]) + mixTerm(p[(c + 1) % 3], f.next[std::size_t(c)]) +
                                mixTerm(p[(c + 2) % 3], f.afterNext[std::size_t(c)]);
            const int32_t value = (sum * 2048 + (1 << 14)) >> 15;
            mixed[c] = uint8_t(std::clamp(value, 0, 255));
        }
        std::memcpy(q, mixed, 3);
        // The vector forms get the same alpha through the factor 4096 in f.own: a becomes 16 · a
        // and is rounded back to a.
        q[3] = p[3];
    }
}

#if HAVE_X86_PATHS
__attribute__((target("sse2"))) inline __m128i load16(const void* at)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

__attribute__((target("ssse3"))) void gainSsse3(const uint8_t* in, uint8_t* out, int32_t width, const Gains& gains)
{
    const __m128i gain = _mm_setr_epi16(gains[0], gains[1], gains[2], gains[3], gains[0], gains[1], gains[2], gains[3]);
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = load16(in + 4 * x);
        // Interleaving with zero widens the bytes to 16 bits, and the shift by 6 is the weight 64;
        // 255 becomes 16320, which still fits a signed lane.
        const __m128i low = _mm_mulhrs_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(pixels, zero), 6), gain);
        const __m128i high = _mm_mulhrs_epi16(_mm_slli_epi16(_mm_unpackhi_epi8(pixels, zero), 6), gain);
        // Packing saturates to 0 … 255, which does the clamping of gained.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_packus_epi16(low, high));
    }
    // Fewer than four pixels remain from x on; another whole vector would reach past the end of
    // the row.
    gainLoop(in, out, x, width, gains);
}

__attribute__((target("avx2"))) void gainAvx2(const uint8_t* in, uint8_t* out, int32_t width, const Gains& gains)
{
    // The broadcast repeats the low four lanes, so the zeros are not used.
    const __m256i gain = _mm256_broadcastq_epi64(_mm_setr_epi16(gains[0], gains[1], gains[2], gains[3], 0, 0, 0, 0));
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i low = _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_cvtepu8_epi16(load16(in + 4 * x)), 6), gain);
        const __m256i high =
            _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_cvtepu8_epi16(load16(in + 4 * x + 16)), 6), gain);
        // The 256-bit pack works within each 128-bit half and leaves the pixel pairs in the order
        // 0-1, 4-5, 2-3, 6-7; 0xD8 swaps the middle two back.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8));
    }
    gainLoop(in, out, x, width, gains);
}

// Byte shuffles that move two pixels' 16-bit channels so that each holds
// the one after it, or the one after that; alpha lanes cleared.
constexpr int8_t kZero = -128;
// An entry names the source byte for its place, two per channel: red's lane takes bytes 2 and 3,
// which are green. An index with its top bit set, as in kZero, writes zero.
alignas(16) constexpr int8_t kToNext[16] = {2, 3, 4, 5, 0, 1, kZero, kZero, 10, 11, 12, 13, 8, 9, kZero, kZero};
alignas(16) constexpr int8_t kToAfterNext[16] = {4, 5, 0, 1, 2, 3, kZero, kZero, 12, 13, 8, 9, 10, 11, kZero, kZero};

__attribute__((target("ssse3"))) inline __m128i mixTwoSsse3(__m128i values, const MixFactors& f)
{
    const __m128i own = _mm_mulhrs_epi16(values, load16(f.own.data()));
    const __m128i next = _mm_mulhrs_epi16(_mm_shuffle_epi8(values, load16(kToNext)), load16(f.next.data()));
    const __m128i afterNext =
        _mm_mulhrs_epi16(_mm_shuffle_epi8(values, load16(kToAfterNext)), load16(f.afterNext.data()));
    // Wrapping additions are enough because mixFactorsOf refuses rows whose sums could leave 16
    // bits. Multiplying by 2048 takes the 1/16 away with rounding: 1600 becomes 100.
    return _mm_mulhrs_epi16(_mm_add_epi16(own, _mm_add_epi16(next, afterNext)), _mm_set1_epi16(2048));
}

__attribute__((target("ssse3"))) void mixSsse3(const uint8_t* in, uint8_t* out, int32_t width, const MixFactors& f)
{
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = load16(in + 4 * x);
        const __m128i low = mixTwoSsse3(_mm_slli_epi16(_mm_unpacklo_epi8(pixels, zero), 7), f);
        const __m128i high = mixTwoSsse3(_mm_slli_epi16(_mm_unpackhi_epi8(pixels, zero), 7), f);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_packus_epi16(low, high));
    }
    mixLoop(in, out, x, width, f);
}

// The same factors and shuffles for four pixels.
struct MixAvx2 {
    __m256i own, next, afterNext, toNext, toAfterNext;
};

__attribute__((target("avx2"))) inline __m256i mixFourAvx2(__m256i values, const MixAvx2& m)
{
    const __m256i own = _mm256_mulhrs_epi16(values, m.own);
    const __m256i next = _mm256_mulhrs_epi16(_mm256_shuffle_epi8(values, m.toNext), m.next);
    const __m256i afterNext = _mm256_mulhrs_epi16(_mm256_shuffle_epi8(values, m.toAfterNext), m.afterNext);
    return _mm256_mulhrs_epi16(_mm256_add_epi16(own, _mm256_add_epi16(next, afterNext)), _mm256_set1_epi16(2048));
}

__attribute__((target("avx2"))) void mixAvx2(const uint8_t* in, uint8_t* out, int32_t width, const MixFactors& f)
{
    // The 256-bit byte shuffle works within each 128-bit half, so both halves need the same
    // indices and factors.
    const MixAvx2 m{_mm256_broadcastsi128_si256(load16(f.own.data())),
                    _mm256_broadcastsi128_si256(load16(f.next.data())),
                    _mm256_broadcastsi128_si256(load16(f.afterNext.data())),
                    _mm256_broadcastsi128_si256(load16(kToNext)), _mm256_broadcastsi128_si256(load16(kToAfterNext))};
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i low = mixFourAvx2(_mm256_slli_epi16(_mm256_cvtepu8_epi16(load16(in + 4 * x)), 7), m);
        const __m256i high = mixFourAvx2(_mm256_slli_epi16(_mm256_cvtepu8_epi16(load16(in + 4 * x + 16)), 7), m);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8));
    }
    mixLoop(in, out, x, width, f);
}
#endif

// The float path, taken for full matrices with a row too large for MixFactors.
template <Colour kKind>
PIXEL_LOOP void colourLoop(const uint8_t* in, uint8_t* out, int32_t width, const Shader& shader)
{
    for (int32_t x = 0; x < width; ++x)
        shader.store<kKind>(load(in + 4 * x), out + 4 * x);
}

}  // namespace

void applyColour(const uint8_t* in, uint8_t* out, int32_t width, const ColorMatrix& colour, Vectors vectors)
{
    switch (kindOf(colour)) {
    case Colour::Identity:
        // In place the row is already right, and memcpy must not be given overlapping ranges.
        if (in != out)
            std::memcpy(out, in, std::size_t(width) * 4);
        break;
    case Colour::Diagonal: {
        const Gains gains = gainsOf(colour);
#if HAVE_X86_PATHS
        if (vectors == Vectors::Avx2) {
            gainAvx2(in, out, width, gains);
            break;
        }
        if (vectors == Vectors::Ssse3) {
            gainSsse3(in, out, width, gains);
            break;
        }
#endif
        gainLoop(in, out, 0, width, gains);
        break;
    }
    case Colour::Full:
        if (const auto factors = mixFactorsOf(colour))
            mixRow(in, out, width, *factors, vectors);
        else
            colourLoop<Colour::Full>(in, out, width, Shader(colour, 1));
        break;
    }
}

int16_t fixedGain(float gain)
{
    const float scaled = gain * float(kUnitGain);
    // Written as a negation so that NaN ends here too, beside zero and negative gains, whose
    // results would clamp to 0 anyway.
    if (!(scaled > 0))
        return 0;
    // A gain of 1.5 becomes 768; from about 64 upwards gains stay at 32767, the most an int16_t
    // holds.
    return int16_t(std::min(scaled, 32767.0f) + 0.5f);
}

Gains gainsOf(const ColorMatrix& diagonal)
{
    return {fixedGain(diagonal.m[0][0]), fixedGain(diagonal.m[1][1]), fixedGain(diagonal.m[2][2]), kUnitGain};
}

std::optional<MixFactors> mixFactorsOf(const ColorMatrix& colour)
{
    MixFactors f;
    for (int i = 0; i < 3; ++i) {
        float size = 0;
        for (int j = 0; j < 3; ++j)
            size += std::fabs(colour.m[i][j]) * float(kMixUnit);
        // Sizes are added without sign, so the bound holds for partial sums in whatever order: 255
        // gives at most 32640 · 32000 / 2^15 = 31875 before rounding. The negation refuses NaN as
        // well.
        if (!(size < kMixLimit))
            return std::nullopt;
        // The column wraps round: for green (i = 1) the next factor is m[1][2] and the one after
        // it m[1][0]. A factor of 0.3 becomes 1229.
        const auto fixed = [&](int j) { return int16_t(std::lround(colour.m[i][j % 3] * float(kMixUnit))); };
        for (int pixel = 0; pixel < 2; ++pixel) {
            f.own[std::size_t(4 * pixel + i)] = fixed(i);
            f.next[std::size_t(4 * pixel + i)] = fixed(i + 1);
            f.afterNext[std::size_t(4 * pixel + i)] = fixed(i + 2);
        }
    }
    // Alpha's lanes in next and afterNext stay at their initial zero, so no colour leaks into it.
    f.own[3] = f.own[7] = int16_t(kMixUnit);
    return f;
}

void mixRow(const uint8_t* in, uint8_t* out, int32_t width, const MixFactors& factors, Vectors vectors)
{
#if HAVE_X86_PATHS
    if (vectors == Vectors::Avx2) {
        mixAvx2(in, out, width, factors);
        return;
    }
    if (vectors == Vectors::Ssse3) {
        mixSsse3(in, out, width, factors);
        return;
    }
#endif
    mixLoop(in, out, 0, width, factors);
}

Vectors bestVectors()
{
#if HAVE_X86_PATHS
    // The processor is asked once, on the first call; AVX2 is tested first because machines that
    // have it also have SSSE3.
    static const Vectors best = __builtin_cpu_supports("avx2")    ? Vectors::Avx2
                                : __builtin_cpu_supports("ssse3") ? Vectors::Ssse3
                                                                  : Vectors::None;
    return best;
#else
    return Vectors::None;
#endif
}

}  // namespace pixelshader
