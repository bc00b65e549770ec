#pragma once

#include "platform/TimedRunLoop.h"

#include <condition_variable>
#include <deque>

namespace platform {

// The loop for command-line use: run() serves tasks and timers on the
// calling thread, in real time, until quit().
class HeadlessRunLoop final : public TimedRunLoop {
public:
    HeadlessRunLoop() = default;
    ~HeadlessRunLoop() override;

    void post(Task task) override;
    TimePoint now() const override;

    void run();
    void quit();

private:
    TimePoint timeLocked() const override;
    void timerAdded() override;

    std::condition_variable wake_;
    std::deque<Task> posted_;
};

}  // namespace platform
