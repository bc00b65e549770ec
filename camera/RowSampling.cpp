#include "camera/RowSampling.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HAVE_X86_PATHS 1
#endif

using namespace pixelshader;

namespace rowsampling {

namespace {

inline void acrossPixel(const uint8_t* pair, uint64_t weights, uint8_t* out)
{
    const auto low = int32_t(weights & 0xFF);
    const auto high = int32_t((weights >> 8) & 0xFF);
    for (int c = 0; c < 4; ++c)
        out[c] = gained(pair[c] * low + pair[4 + c] * high, kUnitGain);
}

void acrossPixels(const int32_t* offsets, const uint64_t* weights, int32_t from, int32_t width,
                  const uint8_t* span, uint8_t* out)
{
    for (int32_t x = from; x < width; ++x)
        acrossPixel(span + offsets[x], weights[x], out + 4 * x);
}

void downPixels(const uint8_t* top, const uint8_t* bottom, int32_t topWeight, int32_t bottomWeight,
                const Gains& gains, int32_t from, int32_t width, uint8_t* out)
{
    for (int32_t i = 4 * from; i < 4 * width; ++i)
        out[i] = gained(top[i] * topWeight + bottom[i] * bottomWeight, gains[std::size_t(i & 3)]);
}

#if HAVE_X86_PATHS
__attribute__((target("sse2"))) inline __m128i load16(const void* at)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

__attribute__((target("avx2"))) inline __m256i load32(const void* at)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

// Two columns a step, for any zoom: each column's pair of source pixels
// interleaved channel by channel, multiplied by its byte weights and summed
// in one instruction, then rounded to 8 bits.
__attribute__((target("ssse3"))) inline __m128i twoColumnsSsse3(const int32_t* offsets, const uint64_t* weights,
                                                                const uint8_t* span)
{
    const __m128i interleave = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m128i left = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(span + offsets[0]));
    const __m128i right = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(span + offsets[1]));
    const __m128i pairs = _mm_shuffle_epi8(_mm_unpacklo_epi64(left, right), interleave);
    return _mm_mulhrs_epi16(_mm_maddubs_epi16(pairs, load16(weights)), _mm_set1_epi16(kUnitGain));
}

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
__attribute__((target("ssse3"))) inline __m128i fourColumnsSsse3(const uint8_t* at, const uint8_t* shuffle,
                                                                 const uint8_t* lowWeights,
                                                                 const uint8_t* highWeights)
{
    const __m128i pick = load16(shuffle);
    const __m128i left = _mm_shuffle_epi8(load16(at), pick);
    const __m128i right = _mm_shuffle_epi8(load16(at + 4), pick);
    const __m128i unit = _mm_set1_epi16(kUnitGain);
    const __m128i low = _mm_maddubs_epi16(_mm_unpacklo_epi8(left, right), load16(lowWeights));
    const __m128i high = _mm_maddubs_epi16(_mm_unpackhi_epi8(left, right), load16(highWeights));
    return _mm_packus_epi16(_mm_mulhrs_epi16(low, unit), _mm_mulhrs_epi16(high, unit));
}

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
        const __m256i pick = load32(shuffles);
        const __m256i left = _mm256_shuffle_epi8(
            _mm256_inserti128_si256(_mm256_castsi128_si256(load16(first)), load16(second), 1), pick);
        const __m256i right = _mm256_shuffle_epi8(
            _mm256_inserti128_si256(_mm256_castsi128_si256(load16(first + 4)), load16(second + 4), 1),
            pick);
        const __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(left, right), load32(weights));
        const __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(left, right), load32(weights + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_packus_epi16(_mm256_mulhrs_epi16(low, unit), _mm256_mulhrs_epi16(high, unit)));
    }
}

// Where the pixels of four columns lie within four source pixels (a zoom
// in by 1.5 or more), one load and two shuffles give them as pairs.
__attribute__((target("ssse3"))) inline __m128i oneLoadFourSsse3(const uint8_t* at, const uint8_t* shuffles,
                                                                 const uint8_t* weights)
{
    const __m128i pixels = load16(at);
    const __m128i low = _mm_maddubs_epi16(_mm_shuffle_epi8(pixels, load16(shuffles)), load16(weights));
    const __m128i high = _mm_maddubs_epi16(_mm_shuffle_epi8(pixels, load16(shuffles + 32)), load16(weights + 32));
    const __m128i unit = _mm_set1_epi16(kUnitGain);
    return _mm_packus_epi16(_mm_mulhrs_epi16(low, unit), _mm_mulhrs_epi16(high, unit));
}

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
        const __m256i pixels = _mm256_inserti128_si256(_mm256_castsi128_si256(load16(span + offsets[0])),
                                                       load16(span + offsets[1]), 1);
        const __m256i low = _mm256_maddubs_epi16(_mm256_shuffle_epi8(pixels, load32(shuffles)), load32(weights));
        const __m256i high =
            _mm256_maddubs_epi16(_mm256_shuffle_epi8(pixels, load32(shuffles + 32)), load32(weights + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_packus_epi16(_mm256_mulhrs_epi16(low, unit), _mm256_mulhrs_epi16(high, unit)));
    }
}

// One or two output rows from the same two rows, which share the loads.
template <int kRows>
__attribute__((target("ssse3"))) int32_t downSsse3(const uint8_t* top, const uint8_t* bottom, const DownRow* rows,
                                                   const Gains& gains, int32_t from, int32_t width)
{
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
            const __m128i low = _mm_mulhrs_epi16(_mm_maddubs_epi16(first, pairs[r]), gain);
            const __m128i high = _mm_mulhrs_epi16(_mm_maddubs_epi16(second, pairs[r]), gain);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[r].out + 4 * x), _mm_packus_epi16(low, high));
        }
    }
    return x;
}

template <int kRows>
__attribute__((target("avx2"))) int32_t downAvx2(const uint8_t* top, const uint8_t* bottom, const DownRow* rows,
                                                 const Gains& gains, int32_t width)
{
    __m256i pairs[kRows];
    for (int r = 0; r < kRows; ++r)
        pairs[r] = _mm256_set1_epi16(int16_t(rows[r].topWeight | rows[r].bottomWeight << 8));
    const __m256i gain = _mm256_broadcastq_epi64(_mm_setr_epi16(gains[0], gains[1], gains[2], gains[3], 0, 0, 0, 0));
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i upper = load32(top + 4 * x);
        const __m256i lower = load32(bottom + 4 * x);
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

template <int kRows>
void downRows(const uint8_t* top, const uint8_t* bottom, const DownRow* rows, const Gains& gains, int32_t width,
              Vectors vectors)
{
    int32_t x = 0;
    if (vectors == Vectors::Avx2)
        x = downAvx2<kRows>(top, bottom, rows, gains, width);
    if (vectors != Vectors::None)
        x = downSsse3<kRows>(top, bottom, rows, gains, x, width);
    for (int r = 0; r < kRows; ++r)
        downPixels(top, bottom, rows[r].topWeight, rows[r].bottomWeight, gains, x, width, rows[r].out);
}
#endif

}  // namespace

ColumnTaps::ColumnTaps(const std::vector<Tap>& taps) : offsets_(taps.size()), weights_(taps.size())
{
    const auto width = int32_t(taps.size());
    for (int32_t x = 0; x < width; ++x) {
        const Tap& tap = taps[std::size_t(x)];
        const uint64_t pair = tap.low < 0 ? 0 : uint64_t(tap.lowWeight) | uint64_t(tap.highWeight) << 8;
        offsets_[std::size_t(x)] = tap.low < 0 ? 0 : 4 * tap.low;
        weights_[std::size_t(x)] = pair * 0x0001000100010001ULL;
    }
    const int32_t blocks = width / 8;
    // Per column: which of the four source pixels from its group's first
    // holds its left pixel, and its right one.
    std::vector<std::array<int32_t, 2>> picks(std::size_t(8 * blocks));
    std::vector<int32_t> groupOffsets(std::size_t(2 * blocks));
    GroupLoads loads = blocks > 0 ? GroupLoads::One : GroupLoads::None;
    for (int32_t group = 0; group < 2 * blocks; ++group) {
        int32_t first = INT32_MAX;
        for (int32_t x = 4 * group; x < 4 * group + 4; ++x)
            if (taps[std::size_t(x)].low >= 0)
                first = std::min(first, taps[std::size_t(x)].low);
        first = first == INT32_MAX ? 0 : first;
        groupOffsets[std::size_t(group)] = 4 * first;
        for (int32_t x = 4 * group; x < 4 * group + 4; ++x) {
            const Tap& tap = taps[std::size_t(x)];
            const int32_t left = tap.low < 0 ? 0 : tap.low - first;
            const int32_t right = tap.highWeight ? left + 1 : left;
            if (left > 3)
                return;  // a zoom out: the columns go in pairs
            if (right > 3)
                loads = GroupLoads::Two;
            picks[std::size_t(x)] = {left, right};
        }
    }
    loads_ = loads;
    groupOffsets_ = std::move(groupOffsets);
    // Each vector lane holds one group; its first two columns are weighed
    // in the first step and the other two in the second.
    constexpr int32_t kLaneOrder[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    groupWeights_.resize(std::size_t(64 * blocks));
    for (int32_t block = 0; block < blocks; ++block)
        for (int32_t slot = 0; slot < 8; ++slot)
            std::memcpy(&groupWeights_[std::size_t(64 * block + 8 * slot)],
                        &weights_[std::size_t(8 * block + kLaneOrder[slot])], 8);
    if (loads_ == GroupLoads::Two) {
        // One shuffle per group picks the left pixels from the first load
        // and, alike, the right ones from the second.
        groupShuffles_.resize(std::size_t(32 * blocks));
        for (int32_t x = 0; x < 8 * blocks; ++x)
            for (int32_t c = 0; c < 4; ++c)
                groupShuffles_[std::size_t(4 * x + c)] = uint8_t(4 * picks[std::size_t(x)][0] + c);
        return;
    }
    // Two shuffles per group, in the lane order of the weights, pick each
    // column's pair channel by channel.
    groupShuffles_.resize(std::size_t(64 * blocks));
    for (int32_t block = 0; block < blocks; ++block)
        for (int32_t slot = 0; slot < 8; ++slot) {
            const auto pick = picks[std::size_t(8 * block + kLaneOrder[slot])];
            for (int32_t c = 0; c < 4; ++c)
                for (int side = 0; side < 2; ++side)
                    groupShuffles_[std::size_t(64 * block + 8 * slot + 2 * c + side)] =
                        uint8_t(4 * pick[std::size_t(side)] + c);
        }
}

void ColumnTaps::across(const uint8_t* span, uint8_t* out, Vectors vectors) const
{
    const int32_t width = this->width();
    int32_t x = 0;
#if HAVE_X86_PATHS
    const auto blocks = int32_t(groupOffsets_.size() / 2);
    const int32_t* offsets = groupOffsets_.data();
    const uint8_t* shuffles = groupShuffles_.data();
    const uint8_t* weights = groupWeights_.data();
    const bool avx2 = vectors == Vectors::Avx2;
    if (vectors != Vectors::None) {
        switch (loads_) {
        case GroupLoads::One:
            (avx2 ? oneLoadAvx2 : oneLoadSsse3)(offsets, shuffles, weights, blocks, span, out);
            x = 8 * blocks;
            break;
        case GroupLoads::Two:
            (avx2 ? twoLoadsAvx2 : twoLoadsSsse3)(offsets, shuffles, weights, blocks, span, out);
            x = 8 * blocks;
            break;
        case GroupLoads::None:
            x = pairsSsse3(offsets_.data(), weights_.data(), width, span, out);
            break;
        }
    }
#endif
    acrossPixels(offsets_.data(), weights_.data(), x, width, span, out);
}

void down(const uint8_t* top, const uint8_t* bottom, std::span<const DownRow> rows, const Gains& gains,
          int32_t width, Vectors vectors)
{
    std::size_t r = 0;
#if HAVE_X86_PATHS
    for (; r + 2 <= rows.size(); r += 2)
        downRows<2>(top, bottom, &rows[r], gains, width, vectors);
    if (r < rows.size())
        downRows<1>(top, bottom, &rows[r], gains, width, vectors);
#else
    for (; r < rows.size(); ++r)
        downPixels(top, bottom, rows[r].topWeight, rows[r].bottomWeight, gains, 0, width, rows[r].out);
#endif
}

}  // namespace rowsampling
