#pragma once

#include "platform/RunLoop.h"
#include "platform/TimerQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

// A loop for tests: nothing runs until the test says so, and time is a
// virtual clock that only advance() moves. The creating thread is its main
// thread.
class ManualRunLoop final : public RunLoop {
public:
    ManualRunLoop();
    ~ManualRunLoop() override;

    void post(Task task) override;
    TimerId scheduleAfter(Duration delay, Task task) override;
    TimerId scheduleRepeating(Duration interval, Task task) override;
    void cancel(TimerId id) override;
    bool isMainThread() const override;
    TimePoint now() const override;

    // Runs posted tasks and timers due now, including the ones they queue,
    // until none is left; returns how many ran.
    int runPending();

    // Moves the clock forward, running every timer that falls due on the way
    // at its own time, in order, with the posted tasks in between.
    void advance(Duration by);

    // For work on other threads: runs what they post until `done` holds or
    // `realTimeout` passes, looking at `done` at least every few
    // milliseconds; returns whether `done` held.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds realTimeout = std::chrono::seconds(10));

private:
    bool runOne();

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Task> posted_;
    TimerQueue timers_;
    TimePoint now_;
    std::thread::id owner_;
};

}  // namespace platform
