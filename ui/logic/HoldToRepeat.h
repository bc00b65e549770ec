#pragma once

#include "platform/RunLoop.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>

// The hold-to-repeat of the camera's plus and minus buttons. A touch down
// ticks at once and then every kTick while the button is held, the step
// growing by 0.1 per tick (0.1, 0.2, 0.3 ...), so a held value moves by
// 0.1, 0.3, 0.6, 1.0 ... A touch up only clears the held flag: the chain
// ends at its next tick that finds it cleared, so a touch down within kTick
// of a release leaves the old chain running beside the new one, both acting
// with the one shared step.
class HoldToRepeat {
public:
    // The tag of the button held and the step of this tick.
    using Action = std::function<void(int64_t tag, double step)>;

    static constexpr std::chrono::milliseconds kTick{100};
    static constexpr double kStepIncrement = 0.1;

    // `loop` outlives this object; pending ticks end with it.
    HoldToRepeat(platform::RunLoop& loop, Action action);
    ~HoldToRepeat();
    HoldToRepeat(const HoldToRepeat&) = delete;
    HoldToRepeat& operator=(const HoldToRepeat&) = delete;

    void touchDown(int64_t tag);
    void touchUp() { isPressed_ = false; }
    // One tick: nothing once released, else the step grows, the action
    // runs and the next tick is scheduled.
    void tick();

    bool isPressed() const { return isPressed_; }
    int64_t pressedTag() const { return pressedTag_; }
    double step() const { return step_; }

private:
    platform::RunLoop& loop_;
    Action action_;
    bool isPressed_ = false;
    int64_t pressedTag_ = 0;
    double step_ = 0.1;
    std::set<platform::RunLoop::TimerId> pending_;
};
