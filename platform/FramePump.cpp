/*
 * Hands frame times from a loop timer to a worker thread through a single slot, due_, which mutex_
 * guards together with timer_ and quitting_. The timer fills the slot and run() empties it and
 * calls the maker.
 */
#include "platform/FramePump.h"

namespace platform {

FramePump::FramePump(RunLoop& loop, Maker maker)
    : loop_(loop), maker_(std::move(maker)), thread_([this] { run(); })
{
}

FramePump::~FramePump()
{
    stop();
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void FramePump::start(RunLoop::Duration interval)
{
    std::lock_guard lock(mutex_);
    // A second start keeps the running timer and its interval; a new interval needs stop() first.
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
        timer.swap(timer_);
        due_.reset();
    }
    if (timer)
        loop_.cancel(*timer);
}

void FramePump::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quitting_ || due_; });
        if (quitting_)
            return;
        const RunLoop::TimePoint time = *due_;
        // Emptied before the lock is released, so a time stored while the maker runs is kept for
        // the next round.
        due_.reset();
        lock.unlock();
        maker_(time);
        lock.lock();
    }
}

}  // namespace platform
