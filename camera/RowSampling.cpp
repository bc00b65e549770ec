/*
 * Resamples image rows in two steps: across, which blends two neighbouring source pixels per
 * output column, and down, which blends two such rows and applies the gains. The ColumnTaps
 * constructor does the planning once, turning the taps into offsets, weights and, where four
 * columns fit one or two loads, shuffle tables; across then only reads them. Both steps run the
 * widest vector form allowed and let the scalar loops finish from the column it reached.
 */
#include "camera/RowSampling.h"

#include "camera/RowSamplingVectors.h"

#include <array>
#include <cstring>

using namespace pixelshader;

namespace rowsampling {

namespace {

// `pair` is the left pixel followed by the right one, and both are read even when a weight is 0.
// At unit gain the 1/64 weights cancel out: 100 and 200 weighed 48 and 16 sum to 8000, which gives
// 125.
inline void acrossPixel(const uint8_t* pair, uint64_t weights, uint8_t* out)
{
    const auto low = int32_t(weights & 0xFF);
    const auto high = int32_t((weights >> 8) & 0xFF);
    for (int c = 0; c < 4; ++c)
        out[c] = gained(pair[c] * low + pair[4 + c] * high, kUnitGain);
}

void acrossPixels(const int32_t* offsets, const uint64_t* weights, int32_t from, int32_t width, const uint8_t* span,
                  uint8_t* out)
{
    for (int32_t x = from; x < width; ++x)
        acrossPixel(span + offsets[x], weights[x], out + 4 * x);
}

// Blend and gain share one rounding, so nothing is lost or clamped between them: 100 and 200
// weighed 16 and 48 at gain 768 reach 263 and are clamped to 255 at the end.
void downPixels(const uint8_t* top, const uint8_t* bottom, int32_t topWeight, int32_t bottomWeight, const Gains& gains,
                int32_t from, int32_t width, uint8_t* out)
{
    for (int32_t i = 4 * from; i < 4 * width; ++i)
        out[i] = gained(top[i] * topWeight + bottom[i] * bottomWeight, gains[std::size_t(i & 3)]);
}

#if ROW_SAMPLING_VECTORS
void downRows(const uint8_t* top, const uint8_t* bottom, const DownRow* rows, int32_t count, const Gains& gains,
              int32_t width, Vectors vectors)
{
    int32_t x = 0;
    // x carries the column reached from one form to the next: SSSE3 goes on where AVX2 stopped,
    // and the scalar loop takes what is left, for all rows alike.
    if (vectors == Vectors::Avx2)
        x = downAvx2(top, bottom, rows, count, gains, width);
    if (vectors != Vectors::None)
        x = downSsse3(top, bottom, rows, count, gains, x, width);
    for (int32_t r = 0; r < count; ++r)
        downPixels(top, bottom, rows[r].topWeight, rows[r].bottomWeight, gains, x, width, rows[r].out);
}
#endif

}  // namespace

ColumnTaps::ColumnTaps(const std::vector<Tap>& taps) : offsets_(taps.size()), weights_(taps.size())
{
    const auto width = int32_t(taps.size());
    for (int32_t x = 0; x < width; ++x) {
        const Tap& tap = taps[std::size_t(x)];
        // A column outside the source gets weights 0 and offset 0: it still reads valid pixels of
        // the span but comes out as zero in all channels.
        const uint64_t pair = tap.low < 0 ? 0 : uint64_t(tap.lowWeight) | uint64_t(tap.highWeight) << 8;
        offsets_[std::size_t(x)] = tap.low < 0 ? 0 : 4 * tap.low;
        // Copies the pair into four 16-bit places, one per channel: weights 48 and 16 make 0x1030,
        // then 0x1030103010301030. The weights must fit a byte for the copies to stay apart.
        weights_[std::size_t(x)] = pair * 0x0001000100010001ULL;
    }
    // Columns beyond the last full eight get no tables and are left to acrossPixels.
    const int32_t blocks = width / 8;
    // Per column: which of the four source pixels from its group's first
    // holds its left pixel, and its right one.
    std::vector<std::array<int32_t, 2>> picks(std::size_t(8 * blocks));
    // Kept in a local until all groups have passed the check below, so that giving up leaves the
    // members empty.
    std::vector<int32_t> groupOffsets(std::size_t(2 * blocks));
    GroupLoads loads = blocks > 0 ? GroupLoads::One : GroupLoads::None;
    for (int32_t group = 0; group < 2 * blocks; ++group) {
        // The group loads from its leftmost source pixel; columns outside the source don't count,
        // and a group of nothing else loads from 0.
        int32_t first = INT32_MAX;
        for (int32_t x = 4 * group; x < 4 * group + 4; ++x)
            if (taps[std::size_t(x)].low >= 0)
                first = std::min(first, taps[std::size_t(x)].low);
        first = first == INT32_MAX ? 0 : first;
        groupOffsets[std::size_t(group)] = 4 * first;
        for (int32_t x = 4 * group; x < 4 * group + 4; ++x) {
            const Tap& tap = taps[std::size_t(x)];
            const int32_t left = tap.low < 0 ? 0 : tap.low - first;
            // A right neighbour of weight 0 is not picked, which can spare the second load. Left
            // pixels 10, 10, 11, 11 need picks up to 2 and one load does; 10, 11, 12, 13 with
            // right weights need pick 4.
            const int32_t right = tap.highWeight ? left + 1 : left;
            if (left > 3)
                return;  // a zoom out: the columns go in pairs
            // One such group switches the whole row to two loads, since across runs a single form
            // for all blocks.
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
    // Slot 2 of a block holds column 4, for example; the shuffles built for a single load follow
    // the same order, or pixels would meet the weights of other columns.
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
            // Left and right bytes alternate to match the weight pairs: picks 1 and 2 give 4, 8,
            // 5, 9, 6, 10, 7, 11.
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
#if ROW_SAMPLING_VECTORS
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
        // Also the case for rows under eight columns; the pair form works from the per-column
        // tables and returns the column it reached.
        case GroupLoads::None:
            x = pairsSsse3(offsets_.data(), weights_.data(), width, span, out);
            break;
        }
    }
#endif
    acrossPixels(offsets_.data(), weights_.data(), x, width, span, out);
}

void down(const uint8_t* top, const uint8_t* bottom, std::span<const DownRow> rows, const Gains& gains, int32_t width,
          Vectors vectors)
{
    std::size_t r = 0;
#if ROW_SAMPLING_VECTORS
    for (; r + 2 <= rows.size(); r += 2)
        downRows(top, bottom, &rows[r], 2, gains, width, vectors);
    // An odd last row goes alone; with no rows at all nothing is written.
    if (r < rows.size())
        downRows(top, bottom, &rows[r], 1, gains, width, vectors);
#else
    for (; r < rows.size(); ++r)
        downPixels(top, bottom, rows[r].topWeight, rows[r].bottomWeight, gains, 0, width, rows[r].out);
#endif
}

}  // namespace rowsampling
