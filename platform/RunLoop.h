#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform {

// The one thread the system calls "main": sensor events, timers and screen
// updates all run on it. Every method may be called from any thread.
class RunLoop {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Duration = Clock::duration;
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;

    virtual ~RunLoop() = default;

    // Queues the task to run on the loop's thread; a stopped loop drops it.
    virtual void post(Task task) = 0;

    // Runs the task on the loop's thread and returns once it has run (true),
    // or once the loop has dropped it because it stopped (false). On the
    // loop's own thread the task runs at once.
    bool postAndWait(Task task);

    virtual TimerId scheduleAfter(Duration delay, Task task) = 0;
    virtual TimerId scheduleRepeating(Duration interval, Task task) = 0;
    // Cancelling an unknown, fired or already cancelled timer does nothing.
    virtual void cancel(TimerId id) = 0;

    virtual bool isMainThread() const = 0;
    virtual TimePoint now() const = 0;
};

}  // namespace platform
