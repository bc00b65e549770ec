#pragma once

#include "camera/FramePool.h"
#include "camera/FrameTarget.h"
#include "camera/ImageFilter.h"
#include "camera/RowWorkers.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The chain between a camera source and its targets. The filters from an
// initial filter along their targets to the terminal filter are folded
// into one pass per frame, split across rows on threads of the group's
// own, and the result goes to every target of the group.
//
// Filters, links, values and targets may change from any thread while
// frames flow; each frame sees them as they stand when it arrives.
class FilterGroup : public FrameTarget {
public:
    // `threads` counts the thread that hands the frame in.
    explicit FilterGroup(unsigned threads = 4);

    void setInitialFilters(std::vector<std::shared_ptr<ImageFilter>> filters);
    void setTerminalFilter(std::shared_ptr<ImageFilter> filter);

    void addTarget(std::shared_ptr<FrameTarget> target);
    void removeTarget(const std::shared_ptr<FrameTarget>& target);
    void removeAllTargets();

    // Runs on the caller's thread and returns once every target has been
    // handed the result. Without a chain from an initial filter to the
    // terminal one, or for a malformed frame, nothing is sent.
    void newFrame(const platform::SharedFrame& frame) override;

    // A still through the same chain, for the caller alone; none where
    // newFrame would send nothing.
    platform::SharedFrame processedFrame(const platform::VideoFrame& frame);

private:
    std::optional<FrameStages> currentStages() const;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<ImageFilter>> initialFilters_;
    std::shared_ptr<ImageFilter> terminalFilter_;
    std::vector<std::shared_ptr<FrameTarget>> targets_;
    RowWorkers workers_;
    FramePool pool_;
};
