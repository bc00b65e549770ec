#include "platform/WorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace std::chrono_literals;

TEST(WorkQueue, RunsJobsSideBySideOffTheCallingThread)
{
    platform::WorkQueue queue(2);
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    bool bothMet = true;
    std::atomic<int> onCaller{0};
    const auto caller = std::this_thread::get_id();
    // Each job waits for the other: they only finish if they run at once.
    for (int i = 0; i < 2; ++i) {
        queue.post([&] {
            onCaller += std::this_thread::get_id() == caller;
            std::unique_lock lock(mutex);
            ++arrived;
            changed.notify_all();
            bothMet = changed.wait_for(lock, 10s, [&] { return arrived == 2; }) && bothMet;
        });
    }
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 10s, [&] { return arrived == 2; }));
    }
    queue.shutdown();  // lets the running jobs finish
    EXPECT_TRUE(bothMet);
    EXPECT_EQ(onCaller, 0);
}

TEST(WorkQueue, JobPostedAfterShutdownIsDroppedUnrun)
{
    platform::WorkQueue queue(1);
    queue.shutdown();
    auto token = std::make_shared<int>(0);
    bool ran = false;
    queue.post([&ran, token] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(token.use_count(), 1);  // the dropped job let go of what it held
    queue.shutdown();
}
