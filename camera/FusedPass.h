#pragma once

#include "camera/FrameStages.h"
#include "camera/ScaledRows.h"
#include "platform/VideoFrame.h"

#include <cstdint>
#include <optional>

// The one pass over a frame that applies the folded stages. Each output
// pixel centre is taken back through the transform about the frame centre
// and sampled bilinearly (edges clamped); where it falls outside the source
// the pixel is cleared to transparent black. The colour map then acts on
// red, green and blue, alpha is kept, and each value is rounded and clamped
// to 0 … 255. A gain is applied in steps of 1/512, a mix of channels
// (saturation) in steps of 1/4096; a transform that only scales and moves
// (the zoom) samples in steps of 1/64 of a pixel (see ScaledRows).
class FusedPass {
public:
    FusedPass(const FrameStages& stages, int32_t width, int32_t height);

    // Writes rows [first, last) of `out`, which has the source's size.
    // Separate row ranges may run on separate threads at once.
    void run(const platform::VideoFrame& source, platform::VideoFrame& out, int32_t first, int32_t last) const;

private:
    enum class Sampling { Copy, Scaled, General, Cleared };

    void copyRow(const uint8_t* in, uint8_t* out) const;
    void sampleGeneral(const platform::VideoFrame& source, uint8_t* out, int32_t y) const;

    int32_t width_;
    Sampling sampling_ = Sampling::Copy;
    AffineTransform inverse_;
    ColorMatrix colour_;
    std::optional<ScaledRows> scaled_;
};
