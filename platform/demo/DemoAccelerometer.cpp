#include "platform/demo/DemoAccelerometer.h"

#include <chrono>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Two slow swings per axis, at periods that do not line up, so the bubble
// drifts off centre and back without a visible pattern.
double wobble(double t, double period1, double amplitude1, double period2, double amplitude2, double phase)
{
    constexpr double turn = 2 * std::numbers::pi;
    return amplitude1 * std::sin(turn * t / period1 + phase) + amplitude2 * std::sin(turn * t / period2);
}

}  // namespace

DemoAccelerometer::DemoAccelerometer(RunLoop& loop) : Accelerometer(loop), loop_(loop), start_(loop.now()) {}

std::optional<Acceleration> DemoAccelerometer::readAcceleration()
{
    const double t = std::chrono::duration<double>(loop_.now() - start_).count();
    Acceleration a;
    a.x = wobble(t, 7.3, 0.05, 2.9, 0.02, 0.0);
    a.y = wobble(t, 5.9, 0.04, 3.7, 0.015, 1.3);
    a.z = -std::sqrt(1 - a.x * a.x - a.y * a.y);
    return a;
}

}  // namespace platform
