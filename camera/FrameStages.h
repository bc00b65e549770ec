#pragma once

#include "camera/AffineTransform.h"
#include "camera/ColorMatrix.h"

// What a chain of filters does to a frame, folded into one resampling and
// one colour map. Colour maps are linear and the resampling mixes pixels
// linearly, so the two commute and any order of colour filters and
// transforms folds into this shape; only the final result is clamped.
struct FrameStages {
    AffineTransform transform;
    ColorMatrix colour;

    bool operator==(const FrameStages&) const = default;
};
