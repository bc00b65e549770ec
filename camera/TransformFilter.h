#pragma once

#include "camera/AffineTransform.h"
#include "camera/ImageFilter.h"

#include <mutex>

// Moves the picture by an affine transform about the frame's centre; the
// digital zoom is a scale. Starts as the identity.
class TransformFilter : public ImageFilter {
public:
    AffineTransform affineTransform() const;
    void setAffineTransform(const AffineTransform& transform);

    void appendTo(FrameStages& stages) const override;

private:
    mutable std::mutex mutex_;
    AffineTransform transform_;
};
