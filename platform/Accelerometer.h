#pragma once

#include "platform/RunLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Acceleration in g along the device's axes: x to the right, y to the top of
// the screen, z out of the screen. Gravity shows as the direction of the
// ground: a device lying face up reads (0, 0, -1).
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
};

// The motion manager's accelerometer: samples at the update interval,
// delivered on the main run loop while updates run.
class Accelerometer {
public:
    using Handler = std::function<void(const Acceleration&)>;

    // Samples are taken on `loop`, which outlives the accelerometer.
    explicit Accelerometer(RunLoop& loop) : loop_(loop) {}
    virtual ~Accelerometer();

    virtual bool isAccelerometerAvailable() const = 0;

    // Seconds between samples; may change while updates run.
    void setAccelerometerUpdateInterval(double seconds);
    double accelerometerUpdateInterval() const { return interval_; }

    // Without an accelerometer nothing is ever delivered.
    void startAccelerometerUpdates(Handler handler);
    void stopAccelerometerUpdates();
    bool isAccelerometerActive() const { return handler_ != nullptr; }

protected:
    // One sample, taken on the main run loop; none when the device failed.
    virtual std::optional<Acceleration> readAcceleration() = 0;

private:
    void schedule();

    RunLoop& loop_;
    double interval_ = 0.1;
    Handler handler_;
    std::optional<std::uint64_t> timer_;
};

using AccelerometerFactory = std::function<std::unique_ptr<Accelerometer>()>;

}  // namespace platform
