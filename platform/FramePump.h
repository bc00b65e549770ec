#pragma once

#include "platform/RunLoop.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace platform {

// Frames paced by a run loop's clock, made on a thread of their own: a
// repeating timer on the loop asks for a frame at each interval and the
// pump's thread makes it. A frame asked for while the last is still being
// made replaces the one waiting, so a slow maker drops frames instead of
// falling behind. Start and stop from any thread.
class FramePump {
public:
    using Maker = std::function<void(RunLoop::TimePoint)>;

    FramePump(RunLoop& loop, Maker maker);
    // Stops, and waits for a frame being made.
    ~FramePump();
    FramePump(const FramePump&) = delete;
    FramePump& operator=(const FramePump&) = delete;

    void start(RunLoop::Duration interval);
    // A frame being made still finishes; none waiting is made.
    void stop();

private:
    void run(const std::stop_token& stop);

    RunLoop& loop_;
    Maker maker_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<RunLoop::TimePoint> due_;
    std::optional<RunLoop::TimerId> timer_;
    std::jthread thread_;  // last: stopped and joined before the rest goes
};

}  // namespace platform
