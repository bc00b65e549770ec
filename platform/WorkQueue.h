#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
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

    // For long jobs to poll or follow, so that a shutdown need not wait for
    // them: the token's stop is asked as the shutdown begins.
    bool isShuttingDown() const { return stopping_.stop_requested(); }
    std::stop_token stopToken() const { return stopping_.get_token(); }

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::stop_source stopping_;
    std::vector<std::thread> workers_;
};

}  // namespace platform
