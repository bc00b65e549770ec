/*
 * Serves a queue of posted tasks and a timer queue on whichever thread calls run(). Other threads
 * add work under mutex_ and signal wake_, and run() takes out one task at a time and calls it with
 * the lock released, so a task may itself post, schedule, cancel or quit. quitting_ is never
 * reset: after quit() posts are dropped and a further run() serves nothing.
 */
#include "platform/HeadlessRunLoop.h"

namespace platform {

HeadlessRunLoop::HeadlessRunLoop() : owner_(std::this_thread::get_id()) {}

HeadlessRunLoop::~HeadlessRunLoop()
{
    // Declared before the lock and so destroyed after it is released: what a posted task captured
    // may call back into the loop as it goes.
    std::deque<Task> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(posted_);
    timers_.clear();
}

void HeadlessRunLoop::post(Task task)
{
    {
        std::lock_guard lock(mutex_);
        if (quitting_)
            return;
        posted_.push_back(std::move(task));
    }
    wake_.notify_all();
}

// A repeat of zero marks a timer that fires once.
RunLoop::TimerId HeadlessRunLoop::addTimer(Duration delay, Duration repeat, Task task)
{
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        id = timers_.add(Clock::now() + delay, repeat, std::move(task));
    }
    wake_.notify_all();
    return id;
}

RunLoop::TimerId HeadlessRunLoop::scheduleAfter(Duration delay, Task task)
{
    return addTimer(delay, Duration::zero(), std::move(task));
}

RunLoop::TimerId HeadlessRunLoop::scheduleRepeating(Duration interval, Task task)
{
    return addTimer(interval, interval, std::move(task));
}

void HeadlessRunLoop::cancel(TimerId id)
{
    std::lock_guard lock(mutex_);
    timers_.cancel(id);
}

bool HeadlessRunLoop::isMainThread() const
{
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == owner_;
}

RunLoop::TimePoint HeadlessRunLoop::now() const { return Clock::now(); }

void HeadlessRunLoop::run()
{
    std::unique_lock lock(mutex_);
    owner_ = std::this_thread::get_id();
    // Posted tasks go first, then one due timer, and only with neither does the loop sleep. Each
    // round takes a single task, so quit() takes effect before the next one.
    while (!quitting_) {
        Task task;
        if (!posted_.empty()) {
            task = std::move(posted_.front());
            posted_.pop_front();
        } else if (auto due = timers_.takeDue(Clock::now())) {
            task = std::move(*due);
        } else if (auto next = timers_.nextDue()) {
            // A new post, an earlier timer or quit() ends the wait early, so the queues are looked
            // at afresh instead of assuming that this timer is due.
            wake_.wait_until(lock, *next);
            continue;
        } else {
            wake_.wait(lock);
            continue;
        }
        lock.unlock();
        task();
        // Destroys the captures while the lock is still released, since their destructors may call
        // the loop.
        task = nullptr;
        lock.lock();
    }
    std::deque<Task> dropped;
    dropped.swap(posted_);
    timers_.clear();
    lock.unlock();
}

void HeadlessRunLoop::quit()
{
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    wake_.notify_all();
}

}  // namespace platform
