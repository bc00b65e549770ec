#pragma once

#include "platform/RunLoop.h"
#include "platform/TimerQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

// The loop for command-line use: run() serves tasks and timers on the
// calling thread, in real time, until quit().
class HeadlessRunLoop final : public RunLoop {
public:
    HeadlessRunLoop();
    ~HeadlessRunLoop() override;

    void post(Task task) override;
    TimerId scheduleAfter(Duration delay, Task task) override;
    TimerId scheduleRepeating(Duration interval, Task task) override;
    void cancel(TimerId id) override;
    bool isMainThread() const override;
    TimePoint now() const override;

    void run();
    void quit();

private:
    TimerId addTimer(Duration delay, Duration repeat, Task task);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> posted_;
    TimerQueue timers_;
    bool quitting_ = false;
    std::thread::id owner_;
};

}  // namespace platform
