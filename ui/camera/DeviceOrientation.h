#pragma once

#include "platform/Accelerometer.h"
#include "platform/Services.h"

#include <cstdint>
#include <functional>
#include <memory>

// The device's orientation code (1 portrait, 2 upside down, 3 landscape
// left, 4 landscape right, 5 face up, 6 face down) from the direction of
// gravity: the axis that carries most of it, once it carries at least half
// a g; 0 (unknown) while none does, as in free fall or a shake.
int32_t deviceOrientationFor(const platform::Acceleration& gravity);

// Orientation-change notifications: samples the accelerometer and reports
// each new known orientation once. Main run loop only.
class DeviceOrientationNotifier {
public:
    using Handler = std::function<void(int32_t orientation)>;

    // Starts at once; `services` outlive the notifier.
    DeviceOrientationNotifier(const platform::Services& services, Handler handler);
    ~DeviceOrientationNotifier();
    DeviceOrientationNotifier(const DeviceOrientationNotifier&) = delete;
    DeviceOrientationNotifier& operator=(const DeviceOrientationNotifier&) = delete;

    // The last one reported; 0 before the first.
    int32_t orientation() const { return orientation_; }

private:
    std::unique_ptr<platform::Accelerometer> accelerometer_;
    Handler handler_;
    int32_t orientation_ = 0;
};
