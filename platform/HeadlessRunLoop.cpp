/*
 * Serves one posted task or due timer per pass on the thread inside run(), posted tasks first, and
 * otherwise sleeps until the next due time or a wake-up.
 */
#include "platform/HeadlessRunLoop.h"

namespace platform {

HeadlessRunLoop::~HeadlessRunLoop() { stop(posted_); }

void HeadlessRunLoop::post(Task task)
{
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        posted_.push_back(std::move(task));
    }
    wake_.notify_all();
}

RunLoop::TimePoint HeadlessRunLoop::now() const { return Clock::now(); }

RunLoop::TimePoint HeadlessRunLoop::timeLocked() const { return Clock::now(); }

void HeadlessRunLoop::timerAdded() { wake_.notify_all(); }

void HeadlessRunLoop::run()
{
    std::unique_lock lock(mutex_);
    owner_ = std::this_thread::get_id();
    while (!stopped_) {
        Task task;
        if (!posted_.empty()) {
            task = std::move(posted_.front());
            posted_.pop_front();
        } else if (auto due = timers_.takeDue(Clock::now())) {
            task = std::move(*due);
        } else if (auto next = timers_.nextDue()) {
            // A post, a new timer or quit() may end the wait early, so the queues are looked at
            // again.
            wake_.wait_until(lock, *next);
            continue;
        } else {
            wake_.wait(lock);
            continue;
        }
        // Unlocked, so that the task may itself call post() or quit(), which take this mutex. Its
        // captures are destroyed before relocking for the same reason.
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
    }
    lock.unlock();
    stop(posted_);
}

void HeadlessRunLoop::quit()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
}

}  // namespace platform
