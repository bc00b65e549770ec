/*
 * Guards the transform with a mutex, so appendTo composes a whole copy after earlier stages, never
 * one half set.
 */
#include "camera/TransformFilter.h"

AffineTransform TransformFilter::affineTransform() const
{
    std::lock_guard lock(mutex_);
    return transform_;
}

void TransformFilter::setAffineTransform(const AffineTransform& transform)
{
    std::lock_guard lock(mutex_);
    transform_ = transform;
}

void TransformFilter::appendTo(FrameStages& stages) const
{
    stages.transform = affineTransform().after(stages.transform);
}
