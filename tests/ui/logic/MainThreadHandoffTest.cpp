/*
 * Checks that a worker thread can run a task on the main loop and block until it is done. The
 * test's own thread plays the main loop, so before joining the worker it must either pump the loop
 * or close the handoff, or both threads would wait for ever.
 */
#include "platform/ManualRunLoop.h"
#include "ui/logic/MainThreadHandoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(MainThreadHandoff, RunsTheTaskOnTheLoopWhileTheCallerWaits)
{
    platform::ManualRunLoop loop;
    auto handoff = MainThreadHandoff::create();
    bool ran = false;
    bool ranOnLoop = false;
    std::thread worker([&] {
        handoff->performAndWait(loop, [&] {
            ranOnLoop = loop.isMainThread();
            ran = true;
        });
    });
    EXPECT_TRUE(loop.runUntil([&] { return ran; }));
    worker.join();  // returns once the task has run
    EXPECT_TRUE(ranOnLoop);
}

TEST(MainThreadHandoff, TheCallerReturnsOnlyOnceTheTaskHasRun)
{
    platform::ManualRunLoop loop;
    auto handoff = MainThreadHandoff::create();
    std::atomic<bool> ran{false};
    // Written by the worker while the loop's thread polls it, hence atomic.
    std::atomic<bool> returned{false};
    std::atomic<bool> ranBeforeReturning{false};
    std::thread worker([&] {
        handoff->performAndWait(loop, [&] { ran = true; });
        ranBeforeReturning = ran.load();
        returned = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(ranBeforeReturning);
}

TEST(MainThreadHandoff, ClosingReleasesTheWaiterAndTheTaskNeverRuns)
{
    platform::ManualRunLoop loop;
    auto handoff = MainThreadHandoff::create();
    bool ran = false;
    std::thread worker([&] { handoff->performAndWait(loop, [&] { ran = true; }); });
    handoff->close();
    worker.join();
    // Runs whatever is still queued on the loop, so that a late task would show up here.
    loop.runPending();
    EXPECT_FALSE(ran);
}

}  // namespace
