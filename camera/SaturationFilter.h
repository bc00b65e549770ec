#pragma once

#include "camera/ImageFilter.h"

#include <atomic>

// Mixes each colour with its grey: 0 gives grey, 1 (the start) the colour
// unchanged, above 1 stronger colour.
class SaturationFilter : public ImageFilter {
public:
    float saturation() const { return saturation_; }
    void setSaturation(float saturation) { saturation_ = saturation; }

    void appendTo(FrameStages& stages) const override;

private:
    std::atomic<float> saturation_{1};
};
