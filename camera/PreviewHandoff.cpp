/*
 * Passes frames between threads through a shared slot: newFrame stores the frame and posts a drain
 * only if none is pending, and the drain hands over whatever is newest by then. Each posted task
 * holds its own reference to the slot, so it may run after the handoff is destroyed and then finds
 * no view.
 */
#include "camera/PreviewHandoff.h"

#include <mutex>

struct PreviewHandoff::Slot {
    std::mutex mutex;
    FrameTarget* view;
    platform::SharedFrame waiting;
    bool drainPosted = false;
    uint64_t dropped = 0;

    explicit Slot(FrameTarget& target) : view(&target) {}

    // On the loop's thread; the view runs outside the lock, so that a slow
    // view never holds up the sender.
    void drain()
    {
        platform::SharedFrame frame;
        FrameTarget* target;
        {
            std::lock_guard lock(mutex);
            frame = std::move(waiting);
            // Emptied explicitly, since newFrame counts a drop whenever a frame is still waiting.
            waiting = nullptr;
            drainPosted = false;
            target = view;
        }
        if (target && frame)
            target->newFrame(frame);
    }
};

PreviewHandoff::PreviewHandoff(platform::RunLoop& loop, FrameTarget& view)
    : loop_(loop), slot_(std::make_shared<Slot>(view))
{
}

PreviewHandoff::~PreviewHandoff()
{
    std::lock_guard lock(slot_->mutex);
    slot_->view = nullptr;
    slot_->waiting = nullptr;
}

void PreviewHandoff::newFrame(const platform::SharedFrame& frame)
{
    bool post = false;
    {
        std::lock_guard lock(slot_->mutex);
        if (!slot_->view)
            return;
        if (slot_->waiting)
            ++slot_->dropped;
        slot_->waiting = frame;
        post = !slot_->drainPosted;
        slot_->drainPosted = true;
    }
    // Posted outside the lock, because the drain takes the same mutex.
    if (post)
        loop_.post([slot = slot_] { slot->drain(); });
}

uint64_t PreviewHandoff::droppedFrames() const
{
    std::lock_guard lock(slot_->mutex);
    return slot_->dropped;
}
