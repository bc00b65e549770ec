#pragma once

#include "core/LocationInfo.h"
#include "platform/RunLoop.h"

#include <chrono>
#include <optional>

// The fix whose position the camera screen's read-out shows, copied as it
// arrives (the hub's record is the provider's, overwritten by the next
// one), and how long ago it arrived on the main loop's clock. A stamped
// photo shows these values and its tags record them. Main run loop only.
class ShownFix {
public:
    struct Values {
        double latitude = 0;
        double longitude = 0;
        double altitude = 0;
        double horizontalAccuracy = 0;
    };

    // `loop` outlives the fix.
    explicit ShownFix(const platform::RunLoop& loop) : loop_(loop) {}

    void arrived(const LocationInfo& info)
    {
        values_ = Values{info.latitude(), info.longitude(), info.altitude(), info.horizontalAccuracy()};
        arrivedAt_ = loop_.now();
    }
    // None before the first fix.
    const std::optional<Values>& values() const { return values_; }
    // In whole seconds; none before the first fix.
    std::optional<std::chrono::seconds> age() const
    {
        if (!arrivedAt_)
            return std::nullopt;
        return std::chrono::duration_cast<std::chrono::seconds>(loop_.now() - *arrivedAt_);
    }

private:
    const platform::RunLoop& loop_;
    std::optional<Values> values_;
    std::optional<platform::RunLoop::TimePoint> arrivedAt_;
};
