/*
 * Tests the rules that the run loops share, and the timer queue by itself. ManualRunLoop has a
 * clock that the test moves, so tasks run inside advance, runPending or runUntil and exact times
 * can be checked; HeadlessRunLoop works in real time until quit is called. Timers go by due time
 * and, when equal, by scheduling order. Work left over when a loop stops is destroyed, and what
 * its tasks captured may still call the loop at that moment.
 */
#include "platform/HeadlessRunLoop.h"
#include "platform/ManualRunLoop.h"
#include "platform/TimerQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::ManualRunLoop;

namespace {

// Held by a task; uses the loop as the task is destroyed, as an object whose
// last owner is a dropped task may do.
struct UsesLoopWhenDropped {
    platform::RunLoop& loop;
    int& dropped;
    ~UsesLoopWhenDropped()
    {
        // These calls reach back into the loop while it drops its tasks. Made under a lock that
        // the loop holds and cannot take twice, they would block for ever.
        loop.cancel(loop.scheduleAfter(1s, [] {}));
        loop.post([] {});
        ++dropped;
    }
};

// A posted task and a timer whose captures use the loop as they are dropped.
void queueTasksThatUseTheLoopWhenDropped(platform::RunLoop& loop, int& dropped)
{
    // Braced, with no temporary to drop: clang 14 makes no aggregate from parentheses.
    std::shared_ptr<UsesLoopWhenDropped> forPost(new UsesLoopWhenDropped{loop, dropped});
    // A second object, so that dropped rises once for each task. Shared ownership lets a closure
    // be copied while the destructor still runs a single time.
    std::shared_ptr<UsesLoopWhenDropped> forTimer(new UsesLoopWhenDropped{loop, dropped});
    loop.post([forPost = std::move(forPost)] {});
    loop.scheduleAfter(1h, [forTimer = std::move(forTimer)] {});
}

}  // namespace

// Dropped outside the loop's lock: using the loop from there does not deadlock.
TEST(RunLoop, TasksDroppedByAStoppingLoopMayUseIt)
{
    int dropped = 0;
    {
        ManualRunLoop manual;
        queueTasksThatUseTheLoopWhenDropped(manual, dropped);
    }
    EXPECT_EQ(dropped, 2);

    platform::HeadlessRunLoop headless;
    headless.scheduleAfter(0s, [&] {
        // Queued from a running task just before quit, so they are left over when the loop stops.
        // They must be gone when run returns, as the loop object lives on: the count goes from 2
        // to 4.
        queueTasksThatUseTheLoopWhenDropped(headless, dropped);
        headless.quit();
    });
    headless.run();
    EXPECT_EQ(dropped, 4);
}

TEST(ManualRunLoop, TimersFireInDueOrderAtTheirOwnTime)
{
    ManualRunLoop loop;
    const auto start = loop.now();
    std::vector<std::pair<int, ManualRunLoop::Duration>> fired;
    auto record = [&](int id) { return [&, id] { fired.emplace_back(id, loop.now() - start); }; };
    loop.scheduleAfter(1500ms, record(2));
    loop.scheduleAfter(200ms, record(1));
    loop.scheduleAfter(1500ms, record(3));  // same time: scheduling order
    loop.scheduleAfter(5s, record(4));

    // The clock stops at each due time on the way, so the callbacks see 200 ms and 1500 ms, not 2
    // s. The 5 s timer stays queued.
    loop.advance(2s);

    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0], std::make_pair(1, ManualRunLoop::Duration(200ms)));
    EXPECT_EQ(fired[1], std::make_pair(2, ManualRunLoop::Duration(1500ms)));
    EXPECT_EQ(fired[2], std::make_pair(3, ManualRunLoop::Duration(1500ms)));
    EXPECT_EQ(loop.now() - start, 2s);
}

TEST(ManualRunLoop, RepeatingTimerRunsUntilCancelled)
{
    ManualRunLoop loop;
    int ticks = 0;
    const auto id = loop.scheduleRepeating(1s, [&] { ++ticks; });
    loop.advance(3500ms);
    EXPECT_EQ(ticks, 3);
    loop.cancel(id);
    loop.advance(10s);
    EXPECT_EQ(ticks, 3);
    loop.cancel(id);  // twice is harmless
}

TEST(ManualRunLoop, TimerMayCancelItselfOrScheduleMore)
{
    ManualRunLoop loop;
    int ticks = 0;
    ManualRunLoop::TimerId id = 0;
    // The callback reads id by reference; its first tick comes inside the advance call below,
    // after the assignment.
    id = loop.scheduleRepeating(1s, [&] {
        if (++ticks == 2)
            loop.cancel(id);
    });
    int chained = 0;
    // The inner timer counts from 1 s, when the outer one fires, so it is due at 2 s and still
    // runs in the same advance.
    loop.scheduleAfter(1s, [&] { loop.scheduleAfter(1s, [&] { ++chained; }); });
    loop.advance(5s);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(chained, 1);
}

TEST(ManualRunLoop, NothingRunsUntilTheTestSaysSo)
{
    ManualRunLoop loop;
    int ran = 0;
    loop.post([&] { ++ran; });
    loop.scheduleAfter(0s, [&] { ++ran; });
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(loop.runPending(), 2);
    EXPECT_EQ(ran, 2);
}

TEST(ManualRunLoop, PostAndWaitFromAnotherThreadRunsOnTheLoop)
{
    ManualRunLoop loop;
    bool ranOnMain = false;
    bool workerIsMain = true;
    bool accepted = false;
    std::thread worker([&] {
        workerIsMain = loop.isMainThread();
        accepted = loop.postAndWait([&] { ranOnMain = loop.isMainThread(); });
    });
    EXPECT_TRUE(loop.runUntil([&] { return ranOnMain; }));
    // accepted is written by the worker after its task has run, so it may be read only once the
    // thread has ended.
    worker.join();
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(workerIsMain);
}

TEST(TimerQueue, RepeatingTimerThatFellBehindFiresOnceAndKeepsItsBeat)
{
    platform::TimerQueue timers;
    const platform::RunLoop::TimePoint start{};
    int ticks = 0;
    timers.add(start + 1s, 1s, [&] { ++ticks; });
    const auto late = start + 5500ms;  // a long task held the loop
    // The beats at 1, 2, 3, 4 and 5 s have passed by 5.5 s, and one call makes up for them all.
    // The next falls on 6 s, on the old beat, not on 6.5 s.
    while (auto task = timers.takeDue(late))
        (*task)();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timers.nextDue(), start + 6s);
}

TEST(HeadlessRunLoop, PostAndWaitReturnsFalseOnceTheLoopHasQuit)
{
    platform::HeadlessRunLoop loop;
    loop.quit();
    bool accepted = true;
    bool ran = false;
    // quit came before any run, so nobody will serve the task; a postAndWait that waited for it
    // would hang the join.
    std::thread([&] { accepted = loop.postAndWait([&] { ran = true; }); }).join();
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(ran);
}

TEST(HeadlessRunLoop, RunsPostsAndTimersUntilQuit)
{
    platform::HeadlessRunLoop loop;
    std::vector<int> order;
    loop.scheduleAfter(20ms, [&] {
        order.push_back(2);
        loop.quit();
    });
    loop.post([&] { order.push_back(1); });
    // Joined before run, so this post is surely the second. The timer, though scheduled first, is
    // due 20 ms later and ends the loop.
    std::thread([&] { loop.post([&] { order.push_back(0); }); }).join();
    loop.run();
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2}));
}
