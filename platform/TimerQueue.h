#pragma once

#include "platform/RunLoop.h"

#include <map>
#include <optional>
#include <utility>

namespace platform {

// The timers of one loop, in the order they fall due (ties in the order
// they were scheduled). Not locked: its loop guards it.
class TimerQueue {
public:
    using TimePoint = RunLoop::TimePoint;
    using Duration = RunLoop::Duration;

    RunLoop::TimerId add(TimePoint due, Duration repeat, RunLoop::Task task);
    void cancel(RunLoop::TimerId id);
    std::optional<TimePoint> nextDue() const;

    // Takes the earliest timer due at or before `now`, rescheduling it first
    // when it repeats (to its next beat after `now`); the caller runs the
    // returned task outside its lock.
    std::optional<RunLoop::Task> takeDue(TimePoint now);

    void clear() { timers_.clear(); }

private:
    struct Timer {
        RunLoop::TimerId id;
        Duration repeat;  // zero for a one-shot timer
        RunLoop::Task task;
    };
    using Key = std::pair<TimePoint, std::uint64_t>;  // due, order of scheduling

    std::map<Key, Timer> timers_;
    std::map<RunLoop::TimerId, Key> keys_;
    std::uint64_t sequence_ = 0;
    RunLoop::TimerId nextId_ = 1;
};

}  // namespace platform
