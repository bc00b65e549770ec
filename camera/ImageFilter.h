#pragma once

#include "camera/FrameStages.h"

#include <memory>
#include <mutex>
#include <vector>

// One filter of a chain inside a filter group. A filter holds its own value
// and the filters it feeds; the group folds the chain into one pass, so a
// filter only says what it adds. Values and links may change from any
// thread while frames flow: the next frame sees them.
class ImageFilter {
public:
    virtual ~ImageFilter() = default;

    void addTarget(std::shared_ptr<ImageFilter> next);
    void removeTarget(const std::shared_ptr<ImageFilter>& next);
    void removeAllTargets();
    std::vector<std::shared_ptr<ImageFilter>> targets() const;

    // Adds this filter, at its current value, after what `stages` already does.
    virtual void appendTo(FrameStages& stages) const = 0;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<ImageFilter>> targets_;
};
