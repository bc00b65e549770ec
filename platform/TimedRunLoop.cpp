#include "platform/TimedRunLoop.h"

#include <utility>

namespace platform {

TimedRunLoop::TimedRunLoop() : owner_(std::this_thread::get_id()) {}

RunLoop::TimerId TimedRunLoop::addTimer(Duration delay, Duration repeat, Task task)
{
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return 0;
        id = timers_.add(timeLocked() + delay, repeat, std::move(task));
    }
    timerAdded();
    return id;
}

RunLoop::TimerId TimedRunLoop::scheduleAfter(Duration delay, Task task)
{
    return addTimer(delay, Duration::zero(), std::move(task));
}

RunLoop::TimerId TimedRunLoop::scheduleRepeating(Duration interval, Task task)
{
    return addTimer(interval, interval, std::move(task));
}

void TimedRunLoop::cancel(TimerId id)
{
    std::lock_guard lock(mutex_);
    timers_.cancel(id);
}

bool TimedRunLoop::isMainThread() const
{
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == owner_;
}

void TimedRunLoop::stop(std::deque<Task>& posted)
{
    // Declared before the lock, so destroyed after it is released: what a
    // task holds may post to, schedule on or cancel with this loop as it
    // goes, which under mutex_ would deadlock.
    std::deque<Task> droppedTasks;
    TimerQueue droppedTimers;
    std::lock_guard lock(mutex_);
    stopped_ = true;
    droppedTasks.swap(posted);
    std::swap(droppedTimers, timers_);
}

void TimedRunLoop::stop()
{
    std::deque<Task> none;
    stop(none);
}

}  // namespace platform
