/*
 * Polls a subclass's readAcceleration from a repeating run-loop timer and passes each reading to
 * the handler. Starting again or changing the interval replaces that timer, so at most one runs.
 */
#include "platform/Accelerometer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform {

namespace {

constexpr double kShortestInterval = 0.01;
constexpr double kLongestInterval = 3600;

}  // namespace

// The timer's callback holds a bare `this`, so it must be cancelled before the object goes.
Accelerometer::~Accelerometer() { stopAccelerometerUpdates(); }

void Accelerometer::setAccelerometerUpdateInterval(double seconds)
{
    // std::clamp would hand NaN back, since comparisons with it are false.
    interval_ = std::isnan(seconds) ? kShortestInterval : std::clamp(seconds, kShortestInterval, kLongestInterval);
    if (timer_) {
        schedule();
    }
}

void Accelerometer::startAccelerometerUpdates(Handler handler)
{
    // A refused start leaves updates that already run as they are.
    if (!isAccelerometerAvailable() || !handler) {
        return;
    }
    handler_ = std::move(handler);
    schedule();
}

void Accelerometer::stopAccelerometerUpdates()
{
    if (timer_) {
        loop_.cancel(*timer_);
        timer_.reset();
    }
    handler_ = nullptr;
}

void Accelerometer::schedule()
{
    if (timer_) {
        loop_.cancel(*timer_);
    }
    const auto interval = std::chrono::duration_cast<RunLoop::Duration>(std::chrono::duration<double>(interval_));
    timer_ = loop_.scheduleRepeating(interval, [this] {
        if (const auto sample = readAcceleration(); sample && handler_) {
            const auto handler = handler_;  // the handler may stop the updates
            handler(*sample);
        }
    });
}

}  // namespace platform
