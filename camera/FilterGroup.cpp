/*
 * Takes frames in, finds the chain of filters in force, folds it into one set of stages and runs
 * that over the frame in bands of rows. newFrame sends the result to the targets, while
 * processedFrame returns it to the caller; both go through currentStages and process. One mutex
 * guards the settings and the kept pass. It is released before filters are walked, rows are worked
 * on or targets are called.
 */
#include "camera/FilterGroup.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

bool wellFormed(const platform::VideoFrame& frame)
{
    // Worked out in 64 bits, since 4 · width could overflow 32 bits for a huge width and let a
    // short stride through.
    return !frame.isEmpty() && int64_t(frame.stride) >= 4 * int64_t(frame.width) &&
           frame.pixels.size() >= std::size_t(frame.stride) * std::size_t(frame.height);
}

// The filters from `from` to `to` along the links, both included; empty
// when `to` cannot be reached. A filter seen twice ends that branch, so a
// loop of links cannot hang a frame.
std::vector<std::shared_ptr<ImageFilter>> pathBetween(const std::shared_ptr<ImageFilter>& from,
                                                      const std::shared_ptr<ImageFilter>& to,
                                                      std::set<const ImageFilter*>& seen)
{
    // A filter that led nowhere stays in `seen`, so it is not searched again when a second link
    // reaches it.
    if (!seen.insert(from.get()).second)
        return {};
    if (from == to)
        return {from};
    for (const auto& next : from->targets()) {
        auto rest = pathBetween(next, to, seen);
        if (!rest.empty()) {
            rest.insert(rest.begin(), from);
            return rest;
        }
    }
    return {};
}

}  // namespace

FilterGroup::FilterGroup(unsigned threads) : workers_(threads) {}

void FilterGroup::setInitialFilters(std::vector<std::shared_ptr<ImageFilter>> filters)
{
    std::lock_guard lock(mutex_);
    initialFilters_ = std::move(filters);
}

void FilterGroup::setTerminalFilter(std::shared_ptr<ImageFilter> filter)
{
    std::lock_guard lock(mutex_);
    terminalFilter_ = std::move(filter);
}

void FilterGroup::addTarget(std::shared_ptr<FrameTarget> target)
{
    if (!target)
        return;
    std::lock_guard lock(mutex_);
    targets_.push_back(std::move(target));
}

void FilterGroup::removeTarget(const std::shared_ptr<FrameTarget>& target)
{
    std::lock_guard lock(mutex_);
    // Erases every entry of the target, so one call also undoes a repeated addTarget, which would
    // have sent it each frame twice.
    std::erase(targets_, target);
}

void FilterGroup::removeAllTargets()
{
    std::lock_guard lock(mutex_);
    targets_.clear();
}

std::optional<FrameStages> FilterGroup::currentStages() const
{
    std::vector<std::shared_ptr<ImageFilter>> initial;
    std::shared_ptr<ImageFilter> terminal;
    {
        // Copies under the lock, so the walk below calls into the filters without holding it.
        std::lock_guard lock(mutex_);
        initial = initialFilters_;
        terminal = terminalFilter_;
    }
    if (!terminal)
        return std::nullopt;
    for (const auto& start : initial) {
        // A fresh set for each start: filters visited from one start must not block the path from
        // the next. The first start that reaches the terminal filter wins and later ones are
        // ignored.
        std::set<const ImageFilter*> seen;
        const auto path = pathBetween(start, terminal, seen);
        if (path.empty())
            continue;
        FrameStages stages;
        for (const auto& filter : path)
            filter->appendTo(stages);
        return stages;
    }
    return std::nullopt;
}

platform::SharedFrame FilterGroup::process(const platform::VideoFrame& frame, const FrameStages& stages)
{
    const auto pass = passFor(stages, frame.width, frame.height);
    std::shared_ptr<platform::VideoFrame> out = pool_.frameOfSize(frame.width, frame.height);
    // The time must carry over, because a movie writer places frames by it.
    out->time = frame.time;
    workers_.forEachBand(frame.height, [&](int32_t first, int32_t last) { pass->run(frame, *out, first, last); });
    return out;
}

std::shared_ptr<const FusedPass> FilterGroup::passFor(const FrameStages& stages, int32_t width, int32_t height)
{
    std::lock_guard lock(mutex_);
    // The test for a missing pass comes first: before the first frame the kept stages are default
    // ones and could compare equal. A still of another size replaces the kept pass, so the next
    // streamed frame builds its own again.
    if (!kept_.pass || !(kept_.stages == stages) || kept_.width != width || kept_.height != height)
        kept_ = {stages, width, height, std::make_shared<const FusedPass>(stages, width, height)};
    return kept_.pass;
}

platform::SharedFrame FilterGroup::processedFrame(const platform::VideoFrame& frame)
{
    // Has no shortcut for an unchanged picture: the caller's frame comes by plain reference, so
    // the result is a frame of its own even then.
    const auto stages = wellFormed(frame) ? currentStages() : std::nullopt;
    return stages ? process(frame, *stages) : nullptr;
}

void FilterGroup::newFrame(const platform::SharedFrame& frame)
{
    const auto stages = frame && wellFormed(*frame) ? currentStages() : std::nullopt;
    if (!stages)
        return;
    // Frames are shared read-only, so a chain at its start values hands the
    // camera's frame on as it is.
    const bool unchanged = stages->transform.isIdentity() && stages->colour.isIdentity();
    const platform::SharedFrame out = unchanged ? frame : process(*frame, *stages);
    std::vector<std::shared_ptr<FrameTarget>> targets;
    {
        // Calling targets from a copy lets one add or remove targets from inside its newFrame
        // without a deadlock. A target removed meanwhile may still get this frame.
        std::lock_guard lock(mutex_);
        targets = targets_;
    }
    for (const auto& target : targets)
        target->newFrame(out);
}
