/*
 * Tests the run loop built on Qt's event loop: task order, threads, waiting, cancelling and what
 * becomes of queued work when the loop is destroyed. Tasks may be queued from a worker but run on
 * the thread that made the loop, while that thread serves Qt events, which spinUntil does.
 * Counters that the tasks change can therefore be plain variables, whereas the flag that a worker
 * sets and the main thread polls is atomic.
 */
#include "platform/qt/QtRunLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::QtRunLoop;

namespace {

class QtRunLoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps references to argc and argv, so they must live as long as it
        // does; hence the statics.
        static int argc = 1;
        static char name[] = "qt_run_loop_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }

    // Serves the Qt event loop until `done` holds; false after a real-time bound.
    static bool spinUntil(const std::function<bool()>& done, int boundMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > boundMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        return true;
    }
};

TEST_F(QtRunLoopTest, TasksFromOtherThreadsRunOnTheCreatingThreadInOrder)
{
    QtRunLoop loop;
    std::vector<int> order;
    std::atomic<bool> allOnMain{true};
    std::thread worker([&] {
        EXPECT_FALSE(loop.isMainThread());
        for (int i = 0; i < 3; ++i)
            loop.post([&, i] {
                allOnMain = allOnMain && loop.isMainThread();
                order.push_back(i);
            });
    });
    // Joined before any event is served, so all three tasks are already queued when the first one
    // runs.
    worker.join();
    ASSERT_TRUE(spinUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnMain);
}

TEST_F(QtRunLoopTest, PostAndWaitFromWorkerReturnsAfterTheTaskRan)
{
    QtRunLoop loop;
    std::atomic<bool> returned{false};
    bool ran = false;
    std::thread worker([&] {
        EXPECT_TRUE(loop.postAndWait([&] { ran = true; }));
        returned = true;
    });
    // The worker is blocked until its task has run on this thread, so events must be served before
    // the join; the other order would hang.
    ASSERT_TRUE(spinUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(ran);
}

TEST_F(QtRunLoopTest, DestroyingTheLoopDropsQueuedTasksWithoutRunningThem)
{
    // postAndWait relies on a dropped task being destroyed: that wakes its waiter.
    auto loop = std::make_unique<QtRunLoop>();
    auto sentinel = std::make_shared<int>(0);
    bool ran = false;
    loop->post([&ran, keep = sentinel] { ran = true; });
    loop->scheduleAfter(1ms, [keep = sentinel] {});
    // One count for the local pointer, one for the posted task and one for the timer.
    ASSERT_EQ(sentinel.use_count(), 3);
    loop.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_EQ(sentinel.use_count(), 1);
}

TEST_F(QtRunLoopTest, TimersFireInDueOrderAndCancelledOnesDoNot)
{
    QtRunLoop loop;
    std::vector<int> fired;
    const auto start = loop.now();
    loop.scheduleAfter(60ms, [&] { fired.push_back(3); });
    loop.scheduleAfter(10ms, [&] { fired.push_back(1); });
    // Scheduled before the other 30 ms timer, so if it still fired the list would begin 1, 99.
    const auto cancelled = loop.scheduleAfter(30ms, [&] { fired.push_back(99); });
    loop.scheduleAfter(30ms, [&] { fired.push_back(2); });
    loop.cancel(cancelled);
    ASSERT_TRUE(spinUntil([&] { return fired.size() == 3; }));
    EXPECT_GE(loop.now() - start, 60ms);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3}));
}

TEST_F(QtRunLoopTest, RepeatingTimerScheduledFromAWorkerRunsUntilCancelled)
{
    QtRunLoop loop;
    int ticks = 0;
    std::atomic<QtRunLoop::TimerId> id{0};
    std::thread worker([&] { id = loop.scheduleRepeating(5ms, [&] { ++ticks; }); });
    worker.join();
    ASSERT_TRUE(spinUntil([&] { return ticks >= 3; }));
    loop.cancel(id);
    const int atCancel = ticks;
    bool late = false;
    // Forty milliseconds leave time for eight more ticks, so a timer that survived cancel would
    // show.
    loop.scheduleAfter(40ms, [&] { late = true; });
    ASSERT_TRUE(spinUntil([&] { return late; }));
    EXPECT_EQ(ticks, atCancel);
}

}  // namespace
