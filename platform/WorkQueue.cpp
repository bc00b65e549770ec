/*
 * Workers sleep on one condition variable and take jobs from the front of a shared deque. The stop
 * source doubles as the flag that ends them, so posting, waiting and shutting down all test the
 * same thing under the mutex.
 */
#include "platform/WorkQueue.h"

namespace platform {

WorkQueue::WorkQueue(unsigned workers)
{
    workers_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue() { shutdown(); }

void WorkQueue::post(Job job)
{
    {
        std::lock_guard lock(mutex_);
        if (isShuttingDown())
            return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkQueue::shutdown()
{
    std::deque<Job> dropped;
    // Outside the lock: the stop runs the callbacks of the jobs that follow it.
    stopping_.request_stop();
    {
        // Taking the mutex after the stop means a worker that saw neither stop nor job is already
        // waiting, so the notification reaches it.
        std::lock_guard lock(mutex_);
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    for (auto& worker : workers_) {
        if (worker.joinable())
            worker.join();
    }
}

void WorkQueue::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return isShuttingDown() || !jobs_.empty(); });
            if (isShuttingDown())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace platform
