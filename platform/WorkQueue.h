#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// A small pool of worker threads for background work (network requests and
// the like). Jobs start in the order they were posted, several at a time.
class WorkQueue {
public:
    using Job = std::function<void()>;

    explicit WorkQueue(unsigned workers);
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // After shutdown the job is dropped without running.
    void post(Job job);

    // Drops the jobs that have not started, lets the running ones finish and
    // joins the workers. Later calls do nothing.
    void shutdown();

    // For long jobs to poll, so that a shutdown need not wait for them.
    bool isShuttingDown() const { return stopping_; }

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;
};

}  // namespace platform
