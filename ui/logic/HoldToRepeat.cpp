#include "ui/logic/HoldToRepeat.h"

#include <memory>

HoldToRepeat::HoldToRepeat(platform::RunLoop& loop, Action action) : loop_(loop), action_(std::move(action)) {}

HoldToRepeat::~HoldToRepeat()
{
    for (const auto id : pending_)
        loop_.cancel(id);
}

void HoldToRepeat::touchDown(int64_t tag)
{
    step_ = 0;
    pressedTag_ = tag;
    isPressed_ = true;
    tick();
}

void HoldToRepeat::tick()
{
    if (!isPressed_)
        return;
    step_ += kStepIncrement;
    action_(pressedTag_, step_);
    // The id is known only once scheduled, so the task finds it through a
    // shared cell to forget it when it fires.
    auto id = std::make_shared<platform::RunLoop::TimerId>(0);
    *id = loop_.scheduleAfter(kTick, [this, id] {
        pending_.erase(*id);
        tick();
    });
    pending_.insert(*id);
}
