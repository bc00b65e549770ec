/*
 * Blends rows of 4-byte pixels with x86 vector instructions: the across functions mix two
 * neighbouring source pixels for each output column, the down functions mix two rows and apply the
 * channel gains. Both set the two inputs side by side byte by byte, multiply and add the pairs,
 * then scale, round and pack to 8 bits. The functions that take a width stop at the last whole
 * step and leave the remaining pixels to the caller. Nothing is kept between calls. The caller
 * must know that the machine has the instruction set named in a function's target before calling
 * it.
 */
#include "camera/RowSamplingVectors.h"

#if ROW_SAMPLING_VECTORS

#include <immintrin.h>

using pixelshader::Gains;
using pixelshader::kUnitGain;

namespace rowsampling {

// Takes unaligned addresses, as a pixel offset need not fall on 16 bytes. The target is the lowest
// of its callers' because a function can be inlined only where the caller has at least its
// instruction set.
__attribute__((target("sse2"))) static inline __m128i load16(const void* at)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

__attribute__((target("avx2"))) static inline __m256i load32(const void* at)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

// Two columns a step, for any zoom: each column's pair of source pixels
// interleaved channel by channel, multiplied by its byte weights and summed
// in one instruction, then rounded to 8 bits.
__attribute__((target("ssse3"))) static inline __m128i twoColumnsSsse3(const int32_t* offsets, const uint64_t* weights,
                                                                       const uint8_t* span)
{
    // In each half, bytes 0 to 3 are the left pixel and 4 to 7 the right one, so 0, 4, 1, 5 puts
    // the two values of a channel next to each other, as maddubs needs them.
    const __m128i interleave = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    // Reads 8 bytes, a pixel and its right neighbour, so both must be readable even where the
    // neighbour weighs nothing.
    const __m128i left = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(span + offsets[0]));
    const __m128i right = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(span + offsets[1]));
    const __m128i pairs = _mm_shuffle_epi8(_mm_unpacklo_epi64(left, right), interleave);
    // Weights are in 1/64 and the unit gain is 512, so mulhrs, which gives (a * b + 16384) >> 15,
    // divides the sum by 64 and rounds. Values 100 and 200 with weights 48 and 16 sum to 8000, and
    // 8000 * 512 / 32768 is 125. The largest sum, 255 * 64 = 16320, fits in a signed 16-bit lane.
    return _mm_mulhrs_epi16(_mm_maddubs_epi16(pairs, load16(weights)), _mm_set1_epi16(kUnitGain));
}

// Two calls of two columns fill one 16-byte store, so the loop goes by four: a width of 10 returns
// 8, and a width below 4 returns 0 with nothing written.
__attribute__((target("ssse3"))) int32_t pairsSsse3(const int32_t* offsets, const uint64_t* weights, int32_t width,
                                                    const uint8_t* span, uint8_t* out)
{
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i first = twoColumnsSsse3(offsets + x, weights + x, span);
        const __m128i second = twoColumnsSsse3(offsets + x + 2, weights + x + 2, span);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_packus_epi16(first, second));
    }
    return x;
}

// Four columns from the 16 bytes at their group's offset and the 16 bytes
// one pixel on: the same shuffle picks the left pixels from the first and
// the right ones from the second.
__attribute__((target("ssse3"))) static inline __m128i
fourColumnsSsse3(const uint8_t* at, const uint8_t* shuffle, const uint8_t* lowWeights, const uint8_t* highWeights)
{
    // Shuffle indices count from the group's first byte, so the same index finds a column's left
    // pixel in one load and its right pixel in the other. The loads touch 20 bytes from `at`
    // whatever the columns use, and the span must be readable that far.
    const __m128i pick = load16(shuffle);
    const __m128i left = _mm_shuffle_epi8(load16(at), pick);
    const __m128i right = _mm_shuffle_epi8(load16(at + 4), pick);
    const __m128i unit = _mm_set1_epi16(kUnitGain);
    // The low unpack holds columns 0 and 1, the high one columns 2 and 3, which is why a group has
    // two separate runs of 16 weights.
    const __m128i low = _mm_maddubs_epi16(_mm_unpacklo_epi8(left, right), load16(lowWeights));
    const __m128i high = _mm_maddubs_epi16(_mm_unpackhi_epi8(left, right), load16(highWeights));
    return _mm_packus_epi16(_mm_mulhrs_epi16(low, unit), _mm_mulhrs_epi16(high, unit));
}

// The tables are laid out for 32-byte loads: of a block's 64 weight bytes, the first group owns 0
// to 15 and 32 to 47, the second 16 to 31 and 48 to 63. This form picks them out in that order so
// that both forms can read the same tables.
__attribute__((target("ssse3"))) void twoLoadsSsse3(const int32_t* offsets, const uint8_t* shuffles,
                                                    const uint8_t* weights, int32_t blocks, const uint8_t* span,
                                                    uint8_t* out)
{
    for (int32_t block = 0; block < blocks; ++block, offsets += 2, shuffles += 32, weights += 64, out += 32) {
        const __m128i first = fourColumnsSsse3(span + offsets[0], shuffles, weights, weights + 32);
        const __m128i second = fourColumnsSsse3(span + offsets[1], shuffles + 16, weights + 16, weights + 48);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), second);
    }
}

// The same for two groups at once, one in each half of the vector.
__attribute__((target("avx2"))) void twoLoadsAvx2(const int32_t* offsets, const uint8_t* shuffles,
                                                  const uint8_t* weights, int32_t blocks, const uint8_t* span,
                                                  uint8_t* out)
{
    const __m256i unit = _mm256_set1_epi16(kUnitGain);
    for (int32_t block = 0; block < blocks; ++block, offsets += 2, shuffles += 32, weights += 64, out += 32) {
        const uint8_t* first = span + offsets[0];
        const uint8_t* second = span + offsets[1];
        // Shuffle, unpack and pack all work within each 16-byte half. The first group stays in the
        // low half and the second in the high half throughout, so the packed result is in column
        // order without a permute.
        const __m256i pick = load32(shuffles);
        const __m256i left = _mm256_shuffle_epi8(
            _mm256_inserti128_si256(_mm256_castsi128_si256(load16(first)), load16(second), 1), pick);
        const __m256i right = _mm256_shuffle_epi8(
            _mm256_inserti128_si256(_mm256_castsi128_si256(load16(first + 4)), load16(second + 4), 1), pick);
        const __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(left, right), load32(weights));
        const __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(left, right), load32(weights + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_packus_epi16(_mm256_mulhrs_epi16(low, unit), _mm256_mulhrs_epi16(high, unit)));
    }
}

// Where the pixels of four columns lie within four source pixels (a zoom
// in by 1.5 or more), one load and two shuffles give them as pairs.
__attribute__((target("ssse3"))) static inline __m128i oneLoadFourSsse3(const uint8_t* at, const uint8_t* shuffles,
                                                                        const uint8_t* weights)
{
    // Both neighbours of all four columns are in these 16 bytes, so the shuffles can place left
    // and right bytes as pairs directly and no unpack is needed.
    const __m128i pixels = load16(at);
    const __m128i low = _mm_maddubs_epi16(_mm_shuffle_epi8(pixels, load16(shuffles)), load16(weights));
    const __m128i high = _mm_maddubs_epi16(_mm_shuffle_epi8(pixels, load16(shuffles + 32)), load16(weights + 32));
    const __m128i unit = _mm_set1_epi16(kUnitGain);
    return _mm_packus_epi16(_mm_mulhrs_epi16(low, unit), _mm_mulhrs_epi16(high, unit));
}

// Each group needs two shuffles here, one per pair of columns, so the shuffle table advances 64
// bytes a block, not 32, and is laid out like the weights.
__attribute__((target("ssse3"))) void oneLoadSsse3(const int32_t* offsets, const uint8_t* shuffles,
                                                   const uint8_t* weights, int32_t blocks, const uint8_t* span,
                                                   uint8_t* out)
{
    for (int32_t block = 0; block < blocks; ++block, offsets += 2, shuffles += 64, weights += 64, out += 32) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), oneLoadFourSsse3(span + offsets[0], shuffles, weights));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16),
                         oneLoadFourSsse3(span + offsets[1], shuffles + 16, weights + 16));
    }
}

__attribute__((target("avx2"))) void oneLoadAvx2(const int32_t* offsets, const uint8_t* shuffles,
                                                 const uint8_t* weights, int32_t blocks, const uint8_t* span,
                                                 uint8_t* out)
{
    const __m256i unit = _mm256_set1_epi16(kUnitGain);
    for (int32_t block = 0; block < blocks; ++block, offsets += 2, shuffles += 64, weights += 64, out += 32) {
        // One group's pixels per half; each 32-byte table load then serves the same two columns of
        // both groups.
        const __m256i pixels =
            _mm256_inserti128_si256(_mm256_castsi128_si256(load16(span + offsets[0])), load16(span + offsets[1]), 1);
        const __m256i low = _mm256_maddubs_epi16(_mm256_shuffle_epi8(pixels, load32(shuffles)), load32(weights));
        const __m256i high =
            _mm256_maddubs_epi16(_mm256_shuffle_epi8(pixels, load32(shuffles + 32)), load32(weights + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_packus_epi16(_mm256_mulhrs_epi16(low, unit), _mm256_mulhrs_epi16(high, unit)));
    }
}

// One or two output rows from the same two rows, which share the loads.
template <int kRows>
__attribute__((target("ssse3"))) static int32_t downRowsSsse3(const uint8_t* top, const uint8_t* bottom,
                                                              const DownRow* rows, const Gains& gains, int32_t from,
                                                              int32_t width)
{
    // Each 16-bit lane holds the top weight in its low byte and the bottom weight in its high
    // byte, matching the order the unpacks below give. Weights 48 and 16 become 48 + 16 * 256 =
    // 4144.
    __m128i pairs[kRows];
    for (int r = 0; r < kRows; ++r)
        pairs[r] = _mm_set1_epi16(int16_t(rows[r].topWeight | rows[r].bottomWeight << 8));
    const __m128i gain = _mm_setr_epi16(gains[0], gains[1], gains[2], gains[3], gains[0], gains[1], gains[2], gains[3]);
    int32_t x = from;
    for (; x + 4 <= width; x += 4) {
        const __m128i upper = load16(top + 4 * x);
        const __m128i lower = load16(bottom + 4 * x);
        const __m128i first = _mm_unpacklo_epi8(upper, lower);
        const __m128i second = _mm_unpackhi_epi8(upper, lower);
        for (int r = 0; r < kRows; ++r) {
            // Blend and gain share one rounding. A weighted sum of 8000 (125 in 1/64) with a gain
            // of 1024 gives 8000 * 1024 / 32768 = 250; results above 255 are clamped by the pack.
            const __m128i low = _mm_mulhrs_epi16(_mm_maddubs_epi16(first, pairs[r]), gain);
            const __m128i high = _mm_mulhrs_epi16(_mm_maddubs_epi16(second, pairs[r]), gain);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[r].out + 4 * x), _mm_packus_epi16(low, high));
        }
    }
    // A position in the row, not a count from `from`; it equals `from` when fewer than four pixels
    // were left.
    return x;
}

template <int kRows>
__attribute__((target("avx2"))) static int32_t downRowsAvx2(const uint8_t* top, const uint8_t* bottom,
                                                            const DownRow* rows, const Gains& gains, int32_t width)
{
    __m256i pairs[kRows];
    for (int r = 0; r < kRows; ++r)
        pairs[r] = _mm256_set1_epi16(int16_t(rows[r].topWeight | rows[r].bottomWeight << 8));
    // Only the low four lanes are broadcast, so the zeros never reach the result.
    const __m256i gain = _mm256_broadcastq_epi64(_mm_setr_epi16(gains[0], gains[1], gains[2], gains[3], 0, 0, 0, 0));
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i upper = load32(top + 4 * x);
        const __m256i lower = load32(bottom + 4 * x);
        // Within the halves this takes pixels 0, 1, 4 and 5, and the high unpack 2, 3, 6 and 7;
        // the pack below puts them back in order.
        const __m256i first = _mm256_unpacklo_epi8(upper, lower);
        const __m256i second = _mm256_unpackhi_epi8(upper, lower);
        for (int r = 0; r < kRows; ++r) {
            const __m256i low = _mm256_mulhrs_epi16(_mm256_maddubs_epi16(first, pairs[r]), gain);
            const __m256i high = _mm256_mulhrs_epi16(_mm256_maddubs_epi16(second, pairs[r]), gain);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(rows[r].out + 4 * x), _mm256_packus_epi16(low, high));
        }
    }
    return x;
}

// `from` lets this carry on where a wider form stopped. `count` must be 1 or 2, as it selects a
// loop whose row count is fixed at compile time.
int32_t downSsse3(const uint8_t* top, const uint8_t* bottom, const DownRow* rows, int32_t count, const Gains& gains,
                  int32_t from, int32_t width)
{
    return count == 2 ? downRowsSsse3<2>(top, bottom, rows, gains, from, width)
                      : downRowsSsse3<1>(top, bottom, rows, gains, from, width);
}

int32_t downAvx2(const uint8_t* top, const uint8_t* bottom, const DownRow* rows, int32_t count, const Gains& gains,
                 int32_t width)
{
    return count == 2 ? downRowsAvx2<2>(top, bottom, rows, gains, width)
                      : downRowsAvx2<1>(top, bottom, rows, gains, width);
}

}  // namespace rowsampling

#endif
