#pragma once

#include "platform/Accelerometer.h"
#include "platform/RunLoop.h"

namespace platform {

// A device held almost level in a slightly unsteady hand: a slow wobble of a
// few hundredths of a g on x and y, following the main run loop's clock.
class DemoAccelerometer final : public Accelerometer {
public:
    explicit DemoAccelerometer(RunLoop& loop);

    bool isAccelerometerAvailable() const override { return true; }

protected:
    std::optional<Acceleration> readAcceleration() override;

private:
    RunLoop& loop_;
    RunLoop::TimePoint start_;
};

}  // namespace platform
