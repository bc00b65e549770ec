#pragma once

#include "platform/RunLoop.h"

#include <chrono>
#include <optional>

// When the fix whose position the camera screen's read-out shows arrived,
// on the main loop's clock. Main run loop only.
class FixAgeClock {
public:
    // `loop` outlives the clock.
    explicit FixAgeClock(const platform::RunLoop& loop) : loop_(loop) {}

    void fixArrived() { arrived_ = loop_.now(); }
    // How long ago, in whole seconds; none before the first fix.
    std::optional<std::chrono::seconds> age() const
    {
        if (!arrived_)
            return std::nullopt;
        return std::chrono::duration_cast<std::chrono::seconds>(loop_.now() - *arrived_);
    }

private:
    const platform::RunLoop& loop_;
    std::optional<platform::RunLoop::TimePoint> arrived_;
};
