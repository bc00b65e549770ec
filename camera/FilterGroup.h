#pragma once

#include "camera/FramePool.h"
#include "camera/FrameTarget.h"
#include "camera/FusedPass.h"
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
    // handed the result: the frame itself while the chain changes nothing.
    // Without a chain from an initial filter to the terminal one, or for a
    // malformed frame, nothing is sent.
    void newFrame(const platform::SharedFrame& frame) override;

    // A still through the same chain, for the caller alone; none where
    // newFrame would send nothing.
    platform::SharedFrame processedFrame(const platform::VideoFrame& frame);

private:
    std::optional<FrameStages> currentStages() const;
    platform::SharedFrame process(const platform::VideoFrame& frame, const FrameStages& stages);
    std::shared_ptr<const FusedPass> passFor(const FrameStages& stages, int32_t width, int32_t height);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<ImageFilter>> initialFilters_;
    std::shared_ptr<ImageFilter> terminalFilter_;
    std::vector<std::shared_ptr<FrameTarget>> targets_;
    // The pass for the last frame's stages and size, kept while they stay:
    // working out the zoom's taps costs a tenth of a pass.
    struct KeptPass {
        FrameStages stages;
        int32_t width = 0;
        int32_t height = 0;
        std::shared_ptr<const FusedPass> pass;
    };
    KeptPass kept_;
    RowWorkers workers_;
    FramePool pool_;
};
