#pragma once

#include "camera/FrameStages.h"
#include "platform/VideoFrame.h"

#include <cstdint>
#include <vector>

// The one pass over a frame that applies the folded stages. Each output
// pixel centre is taken back through the transform about the frame centre
// and sampled bilinearly (edges clamped); where it falls outside the source
// the pixel is cleared to transparent black. The colour map then acts on
// red, green and blue, alpha is kept, and each value is rounded and clamped
// to 0 … 255.
class FusedPass {
public:
    FusedPass(const FrameStages& stages, int32_t width, int32_t height);

    // Writes rows [first, last) of `out`, which has the source's size.
    // Separate row ranges may run on separate threads at once.
    void run(const platform::VideoFrame& source, platform::VideoFrame& out, int32_t first,
             int32_t last) const;

private:
    enum class Sampling { Copy, AxisAligned, General, Cleared };

    // Where an output column of an axis-aligned transform samples the
    // source: byte offsets of the two pixels and the weight of the second;
    // `low` < 0 outside the source.
    struct Column {
        int32_t low;
        int32_t high;
        float weight;
    };

    void sampleAxisAligned(const platform::VideoFrame& source, uint8_t* out, int32_t y) const;
    void sampleGeneral(const platform::VideoFrame& source, uint8_t* out, int32_t y) const;
    void colourRow(const uint8_t* in, uint8_t* out) const;

    int32_t width_;
    int32_t height_;
    Sampling sampling_;
    AffineTransform inverse_;
    ColorMatrix colour_;
    bool colourIsIdentity_;
    std::vector<Column> columns_;
};
