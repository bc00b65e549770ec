#pragma once

#include "camera/ImageFilter.h"

#include <atomic>

// A digital gain in stops: red, green and blue times 2^exposure; 0 (the
// start) leaves the picture unchanged.
class ExposureFilter : public ImageFilter {
public:
    float exposure() const { return exposure_; }
    void setExposure(float exposure) { exposure_ = exposure; }

    void appendTo(FrameStages& stages) const override;

private:
    std::atomic<float> exposure_{0};
};
