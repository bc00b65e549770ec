/*
 * Blocks a second thread in performAndWait while the test thread plays the main loop, and checks
 * that the task either runs on the loop or is dropped on closing.
 */
#include "platform/ManualRunLoop.h"
#include "ui/main/MainThreadHandoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(MainThreadHandoff, RunsTheTaskOnTheLoopWhileTheCallerWaits)
{
    platform::ManualRunLoop loop;
    auto handoff = MainThreadHandoff::create();
    std::atomic<bool> returned{false};
    bool ranOnLoop = false;
    std::thread worker([&] {
        handoff->performAndWait(loop, [&] { ranOnLoop = loop.isMainThread(); });
        returned = true;
    });
    // The loop has to run before the join, because the worker waits for its task and joining first
    // would block both threads.
    EXPECT_TRUE(loop.runUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnLoop);
}

TEST(MainThreadHandoff, ClosingReleasesTheWaiterAndTheTaskNeverRuns)
{
    platform::ManualRunLoop loop;
    auto handoff = MainThreadHandoff::create();
    bool ran = false;
    std::thread worker([&] { handoff->performAndWait(loop, [&] { ran = true; }); });
    handoff->close();
    // The loop has not run yet, so only closing can have let the worker go.
    worker.join();
    loop.runPending();
    EXPECT_FALSE(ran);
}

}  // namespace
