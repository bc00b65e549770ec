#pragma once

#include "platform/RunLoop.h"
#include "platform/TimerQueue.h"

#include <deque>
#include <mutex>
#include <thread>

namespace platform {

// What the run loops share: their timers, in one TimerQueue under the loop's
// mutex, and the thread that counts as main (the creating one, unless a loop
// moves it). A loop gives its time through timeLocked() and wakes whatever
// waits for its next timer in timerAdded().
class TimedRunLoop : public RunLoop {
public:
    TimerId scheduleAfter(Duration delay, Task task) final;
    TimerId scheduleRepeating(Duration interval, Task task) final;
    void cancel(TimerId id) final;
    bool isMainThread() const final;

protected:
    TimedRunLoop();

    // The loop's time, read with mutex_ held; a timer's delay counts from it.
    virtual TimePoint timeLocked() const = 0;
    // Called after each timer is added (not after a refused one), outside mutex_.
    virtual void timerAdded() {}

    // Stops the loop and destroys its timers and the tasks of `posted`, the
    // loop's own queue, outside mutex_.
    void stop(std::deque<Task>& posted);
    void stop();

    mutable std::mutex mutex_;
    TimerQueue timers_;      // guarded by mutex_
    std::thread::id owner_;  // guarded by mutex_
    // Guarded by mutex_. A stopped loop runs nothing more: it drops what is
    // posted, and scheduling gives 0.
    bool stopped_ = false;

private:
    TimerId addTimer(Duration delay, Duration repeat, Task task);
};

}  // namespace platform
