/*
 * Turns accelerometer samples into an orientation code by taking the axis that carries most of
 * gravity and reading its sign, then hands a code to the handler when it is known and differs from
 * the last one reported.
 */
#include "ui/camera/DeviceOrientation.h"

#include "platform/HeadingOrientation.h"

#include <cmath>

int32_t deviceOrientationFor(const platform::Acceleration& gravity)
{
    const double x = std::fabs(gravity.x);
    const double y = std::fabs(gravity.y);
    const double z = std::fabs(gravity.z);
    const double most = std::fmax(x, std::fmax(y, z));
    // The negated test also turns a NaN maximum, left when all three axes are NaN, into 0.
    if (!(most >= 0.5))
        return 0;
    // Gravity points at the edge that is down: the bottom edge when upright.
    if (most == y)
        return gravity.y < 0 ? platform::kOrientationPortrait : platform::kOrientationPortraitUpsideDown;
    // Ties go to y before x and to x before z: (0.7, -0.7, 0) gives portrait.
    if (most == x)
        return gravity.x < 0 ? platform::kOrientationLandscapeLeft : platform::kOrientationLandscapeRight;
    return gravity.z < 0 ? platform::kOrientationFaceUp : platform::kOrientationFaceDown;
}

DeviceOrientationNotifier::DeviceOrientationNotifier(const platform::Services& services, Handler handler)
    : accelerometer_(services.makeAccelerometer()), handler_(std::move(handler))
{
    accelerometer_->setAccelerometerUpdateInterval(0.2);
    accelerometer_->startAccelerometerUpdates([this](const platform::Acceleration& sample) {
        const int32_t now = deviceOrientationFor(sample);
        if (now == 0 || now == orientation_)
            return;
        // Stored before the call, so orientation() already returns the new code inside the
        // handler.
        orientation_ = now;
        handler_(now);
    });
}

DeviceOrientationNotifier::~DeviceOrientationNotifier() { accelerometer_->stopAccelerometerUpdates(); }
