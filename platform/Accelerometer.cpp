#include "platform/Accelerometer.h"

#include "platform/DemoAccelerometer.h"
#include "platform/IioAccelerometer.h"
#include "platform/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace platform {

namespace {

constexpr double kShortestInterval = 0.01;
constexpr double kLongestInterval = 3600;

std::mutex factoryMutex;
AccelerometerFactory installedFactory;

}  // namespace

Accelerometer::~Accelerometer()
{
    stopAccelerometerUpdates();
}

void Accelerometer::setAccelerometerUpdateInterval(double seconds)
{
    interval_ = std::isnan(seconds) ? kShortestInterval : std::clamp(seconds, kShortestInterval, kLongestInterval);
    if (timer_) {
        schedule();
    }
}

void Accelerometer::startAccelerometerUpdates(Handler handler)
{
    if (!isAccelerometerAvailable() || !handler) {
        return;
    }
    handler_ = std::move(handler);
    schedule();
}

void Accelerometer::stopAccelerometerUpdates()
{
    if (timer_) {
        mainRunLoop().cancel(*timer_);
        timer_.reset();
    }
    handler_ = nullptr;
}

void Accelerometer::schedule()
{
    if (timer_) {
        mainRunLoop().cancel(*timer_);
    }
    const auto interval = std::chrono::duration_cast<RunLoop::Duration>(std::chrono::duration<double>(interval_));
    timer_ = mainRunLoop().scheduleRepeating(interval, [this] {
        if (const auto sample = readAcceleration(); sample && handler_) {
            const auto handler = handler_;  // the handler may stop the updates
            handler(*sample);
        }
    });
}

std::unique_ptr<Accelerometer> makeAccelerometer()
{
    std::lock_guard lock(factoryMutex);
    if (installedFactory) {
        return installedFactory();
    }
    auto device = std::make_unique<IioAccelerometer>();
    if (device->isAccelerometerAvailable()) {
        return device;
    }
    return std::make_unique<DemoAccelerometer>();
}

void setAccelerometerFactory(AccelerometerFactory factory)
{
    std::lock_guard lock(factoryMutex);
    installedFactory = std::move(factory);
}

}  // namespace platform
