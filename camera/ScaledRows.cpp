#include "camera/ScaledRows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using namespace pixelshader;
using rowsampling::ColumnTaps;
using rowsampling::kRowSlack;
using rowsampling::kTapWeights;

namespace {

// The source column or row at `position` and the one after it, with their
// weights; `low` < 0 outside the source.
ColumnTaps::Tap tapAt(float position, int32_t size)
{
    if (!(position >= 0 && position < float(size)))
        return {-1, 0, 0};
    const float u = position - 0.5f;
    const float below = std::floor(u);
    const auto low = int32_t(below);
    const auto high = int32_t(std::lround((u - below) * float(kTapWeights)));
    // Clamped at the edges: all the weight on the edge pixel.
    if (low < 0)
        return {0, kTapWeights, 0};
    if (low + 1 >= size)
        return {size - 1, kTapWeights, 0};
    return {low, kTapWeights - high, high};
}

// The second of a tap's two rows, the first again when it weighs nothing.
int32_t below(const ColumnTaps::Tap& tap) { return tap.highWeight ? tap.low + 1 : tap.low; }

bool sameRows(const ColumnTaps::Tap& a, const ColumnTaps::Tap& b) { return a.low == b.low && below(a) == below(b); }

// A colour map as a mix that keeps white followed by what each channel
// makes of white. A row that makes nothing of white stays whole in the mix.
struct Split {
    ColorMatrix mix;
    std::array<float, 3> gain{1, 1, 1};
};

Split splitOf(const ColorMatrix& colour)
{
    Split split{colour};
    for (std::size_t i = 0; i < 3; ++i) {
        auto& row = split.mix.m[i];
        const float white = row[0] + row[1] + row[2];
        if (!(white > 0) || !std::isfinite(white))
            continue;
        split.gain[i] = white;
        for (float& factor : row)
            factor /= white;
    }
    return split;
}

}  // namespace

// What one band of rows keeps while it runs: the last two source rows it
// resampled across, and room for a source row's span to be mixed or copied.
class ScaledRows::Band {
public:
    Band(const ScaledRows& pass, const platform::VideoFrame& source)
        : pass_(pass),
          source_(source),
          span_(std::size_t(4 * pass.columnCount_ + kRowSlack)),
          across_{std::vector<uint8_t>(std::size_t(4 * pass.width_)),
                  std::vector<uint8_t>(std::size_t(4 * pass.width_))}
    {
    }

    std::array<const uint8_t*, 2> acrossRows(int32_t top, int32_t bottom)
    {
        int topSlot = slotOf(top);
        if (topSlot < 0)
            topSlot = fill(slotOf(bottom) == 0 ? 1 : 0, top);
        int bottomSlot = slotOf(bottom);
        if (bottomSlot < 0)
            bottomSlot = fill(1 - topSlot, bottom);
        return {across_[std::size_t(topSlot)].data(), across_[std::size_t(bottomSlot)].data()};
    }

private:
    int slotOf(int32_t row) const { return held_[0] == row ? 0 : held_[1] == row ? 1 : -1; }

    int fill(int slot, int32_t row)
    {
        pass_.columns_->across(spanOf(row), across_[std::size_t(slot)].data());
        held_[std::size_t(slot)] = row;
        return slot;
    }

    // The source pixels the columns read, mixed where there is a mix; read
    // in place where the frame's memory goes on far enough past them.
    const uint8_t* spanOf(int32_t row)
    {
        const uint8_t* at = source_.row(row) + 4 * std::size_t(pass_.firstColumn_);
        const auto count = pass_.columnCount_;
        if (pass_.mixFactors_)
            mixRow(at, span_.data(), count, *pass_.mixFactors_);
        else if (pass_.mix_)
            applyColour(at, span_.data(), count, *pass_.mix_);
        else if (std::size_t(at - source_.pixels.data()) + 4 * std::size_t(count) + kRowSlack <= source_.pixels.size())
            return at;
        else
            std::memcpy(span_.data(), at, 4 * std::size_t(count));
        return span_.data();
    }

    const ScaledRows& pass_;
    const platform::VideoFrame& source_;
    std::vector<uint8_t> span_;
    std::array<std::vector<uint8_t>, 2> across_;
    std::array<int32_t, 2> held_{-1, -1};
};

ScaledRows::ScaledRows(const AffineTransform& inverse, const ColorMatrix& colour, int32_t width, int32_t height)
    : width_(width), rows_(static_cast<std::size_t>(height))
{
    const Split split = splitOf(colour);
    if (!split.mix.isIdentity()) {
        mix_ = split.mix;
        mixFactors_ = mixFactorsOf(split.mix);
    }
    gains_ = {fixedGain(split.gain[0]), fixedGain(split.gain[1]), fixedGain(split.gain[2]), kUnitGain};

    const float centre = float(width) / 2;
    std::vector<ColumnTaps::Tap> taps(static_cast<std::size_t>(width));
    int32_t first = width;
    int32_t last = -1;
    for (int32_t x = 0; x < width; ++x) {
        const auto tap = tapAt(inverse.a * (float(x) + 0.5f - centre) + inverse.tx + centre, width);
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
    for (auto& tap : taps)
        if (tap.low >= 0)
            tap.low -= first;
    columns_.emplace(taps);
    const float middle = float(height) / 2;
    for (int32_t y = 0; y < height; ++y)
        rows_[std::size_t(y)] = tapAt(inverse.d * (float(y) + 0.5f - middle) + inverse.ty + middle, height);
}

void ScaledRows::run(const platform::VideoFrame& source, platform::VideoFrame& out, int32_t first, int32_t last) const
{
    Band band(*this, source);
    // Neighbouring output rows of a zoom in often blend the same two rows.
    std::array<rowsampling::DownRow, 8> shared{};
    for (int32_t y = first; y < last;) {
        const auto& down = rows_[std::size_t(y)];
        if (!columns_ || down.low < 0) {
            std::memset(out.row(y), 0, std::size_t(width_) * 4);
            ++y;
            continue;
        }
        std::size_t count = 0;
        for (; y < last && count < shared.size() && sameRows(rows_[std::size_t(y)], down); ++y, ++count)
            shared[count] = {rows_[std::size_t(y)].lowWeight, rows_[std::size_t(y)].highWeight, out.row(y)};
        const auto [top, bottom] = band.acrossRows(down.low, below(down));
        rowsampling::down(top, bottom, {shared.data(), count}, gains_, width_);
    }
}
