#pragma once

#include "platform/TimedRunLoop.h"

#include <condition_variable>
#include <deque>

namespace platform {

// A loop for tests: nothing runs until the test says so, and time is a
// virtual clock that only advance() moves. The creating thread is its main
// thread.
class ManualRunLoop final : public TimedRunLoop {
public:
    ManualRunLoop() = default;
    ~ManualRunLoop() override;

    void post(Task task) override;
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
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeout = std::chrono::seconds(10));

private:
    TimePoint timeLocked() const override { return now_; }
    bool runOne();

    std::condition_variable arrived_;
    std::deque<Task> posted_;
    // An hour past the clock's zero, as a steady clock reads on a machine
    // that has been up a while: code under test that took a zero time for
    // "never", or reckoned back from now to before the zero, would pass
    // here only by the accident of a clock starting at zero.
    TimePoint now_ = TimePoint{} + std::chrono::hours(1);  // guarded by mutex_
};

}  // namespace platform
