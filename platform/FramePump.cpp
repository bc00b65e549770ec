/*
 * The loop's timer callback stores the due time under the mutex and wakes the worker, which takes
 * it out and runs the maker with the mutex released.
 */
#include "platform/FramePump.h"

namespace platform {

FramePump::FramePump(RunLoop& loop, Maker maker)
    : loop_(loop), maker_(std::move(maker)), thread_([this](const std::stop_token& stop) { run(stop); })
{
}

FramePump::~FramePump() { stop(); }

void FramePump::start(RunLoop::Duration interval)
{
    std::lock_guard lock(mutex_);
    if (timer_)
        return;
    timer_ = loop_.scheduleRepeating(interval, [this] {
        {
            std::lock_guard lock(mutex_);
            due_ = loop_.now();
        }
        wake_.notify_one();
    });
}

void FramePump::stop()
{
    std::optional<RunLoop::TimerId> timer;
    {
        std::lock_guard lock(mutex_);
        // Leaves `timer_` empty, so a second stop cancels nothing and a later start schedules
        // anew.
        timer.swap(timer_);
        due_.reset();
    }
    if (timer)
        loop_.cancel(*timer);
}

void FramePump::run(const std::stop_token& stop)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, stop, [this] { return due_.has_value(); });
        // A stop request also ends the wait, perhaps with `due_` empty, so this check must precede
        // the dereference.
        if (stop.stop_requested())
            return;
        const RunLoop::TimePoint time = *due_;
        due_.reset();
        lock.unlock();
        maker_(time);
        lock.lock();
    }
}

}  // namespace platform
