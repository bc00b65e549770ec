/*
 * Tasks and timers run only when the caller asks, on a clock that moves only in advance(). The
 * other run methods build on runOne(), which prefers a posted task to a due timer.
 */
#include "platform/ManualRunLoop.h"

#include <algorithm>

namespace platform {

ManualRunLoop::~ManualRunLoop() { stop(posted_); }

void ManualRunLoop::post(Task task)
{
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        posted_.push_back(std::move(task));
    }
    arrived_.notify_all();
}

RunLoop::TimePoint ManualRunLoop::now() const
{
    std::lock_guard lock(mutex_);
    return now_;
}

bool ManualRunLoop::runOne()
{
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (!posted_.empty()) {
            task = std::move(posted_.front());
            posted_.pop_front();
        } else if (auto due = timers_.takeDue(now_)) {
            task = std::move(*due);
        } else {
            return false;
        }
    }
    task();
    return true;
}

int ManualRunLoop::runPending()
{
    int ran = 0;
    // Work posted by a running task is run too, so this returns only once nothing is posted or
    // due.
    while (runOne())
        ++ran;
    return ran;
}

void ManualRunLoop::advance(Duration by)
{
    const TimePoint target = now() + by;
    for (;;) {
        runPending();
        std::lock_guard lock(mutex_);
        auto next = timers_.nextDue();
        if (!next || *next > target) {
            now_ = target;
            break;
        }
        // Steps from timer to timer, so each sees its own due time. From 0 with one-shot timers at
        // 10 and 30 ms, advancing 20 ms runs the first at 10 and ends at 20.
        now_ = *next;
    }
    runPending();
}

bool ManualRunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeout)
{
    using std::chrono::steady_clock;
    const auto deadline = steady_clock::now() + realTimeout;
    for (;;) {
        runPending();
        if (done())
            return true;
        // Tested after `done`, so even a zero timeout runs pending work and asks once.
        if (steady_clock::now() >= deadline)
            return false;
        // Other threads may make `done` hold without posting: look again soon.
        std::unique_lock lock(mutex_);
        arrived_.wait_until(lock, std::min(deadline, steady_clock::now() + std::chrono::milliseconds(5)),
                            [&] { return !posted_.empty(); });
    }
}

}  // namespace platform
