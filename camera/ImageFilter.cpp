/*
 * Keeps each filter's outgoing links under its own mutex. targets() returns a copy, so a caller
 * walks the chain without holding the lock.
 */
#include "camera/ImageFilter.h"

#include <algorithm>

void ImageFilter::addTarget(std::shared_ptr<ImageFilter> next)
{
    if (!next)
        return;
    std::lock_guard lock(mutex_);
    targets_.push_back(std::move(next));
}

void ImageFilter::removeTarget(const std::shared_ptr<ImageFilter>& next)
{
    std::lock_guard lock(mutex_);
    // Removes every link to `next`, which may have been added twice.
    std::erase(targets_, next);
}

void ImageFilter::removeAllTargets()
{
    std::lock_guard lock(mutex_);
    targets_.clear();
}

std::vector<std::shared_ptr<ImageFilter>> ImageFilter::targets() const
{
    std::lock_guard lock(mutex_);
    return targets_;
}
