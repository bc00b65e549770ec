/*
 * Turns raw magnetometer readings into calibrated field vectors for its listeners. The first
 * subscriber starts a repeating loop timer and the accelerometer, and the last to leave stops
 * both. A good reading goes through the calibration, is rotated into the device's axes, updates
 * the shared status and then reaches the listeners with the latest ground direction. A failed
 * reading skips all that and becomes an error, told once until a good reading or a new start.
 */
#include "platform/compass/MagnetometerCompass.h"

#include "platform/compass/HeadingSpread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace platform {

MagnetometerCompass::MagnetometerCompass(const Services& services, std::unique_ptr<IioMagnetometer> device,
                                         std::shared_ptr<DefaultsStore> store, CompassStatus& status)
    : services_(services), device_(std::move(device)), status_(status), calibration_(std::move(store))
{
    status_.directionsWanted = MagnetometerCalibration::kEnoughDirections;
}

MagnetometerCompass::~MagnetometerCompass()
{
    listeners_.clear();
    stop();
}

void MagnetometerCompass::subscribe(Listener* listener)
{
    // A listener subscribed twice is held once, so a single unsubscribe is enough to remove it.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
        return;
    listeners_.push_back(listener);
    if (listeners_.size() == 1)
        start();
}

void MagnetometerCompass::unsubscribe(Listener* listener)
{
    std::erase(listeners_, listener);
    if (listeners_.empty())
        stop();
}

void MagnetometerCompass::start()
{
    // A fresh start may report trouble again, even if the last run ended in a failure.
    failing_ = false;
    if (!device_->isAvailable()) {
        // Told on the loop, not from inside the caller's start.
        timer_ = services_.loop().scheduleAfter(RunLoop::Duration::zero(), [this] {
            // The one-shot timer has fired, so stop() must not be left holding its id.
            timer_ = 0;
            fail(kNoMagnetometer, "no magnetometer found");
        });
        return;
    }
    if (!accelerometer_)
        accelerometer_ = services_.makeAccelerometer();
    accelerometer_->setAccelerometerUpdateInterval(std::chrono::duration<double>(device_->interval()).count());
    accelerometer_->startAccelerometerUpdates([this](const Acceleration& a) { ground_ = {a.x, a.y, a.z}; });
    timer_ = services_.loop().scheduleRepeating(device_->interval(), [this] { take(device_->read()); });
}

void MagnetometerCompass::stop()
{
    services_.loop().cancel(timer_);
    timer_ = 0;
    if (accelerometer_)
        accelerometer_->stopAccelerometerUpdates();
}

void MagnetometerCompass::take(const IioMagnetometer::Sample& sample)
{
    switch (sample.failure) {
    case IioMagnetometer::Failure::None:
        break;
    case IioMagnetometer::Failure::Unreadable:
        return fail(kMagnetometerUnreadable, "the magnetometer gave an unreadable value");
    case IioMagnetometer::Failure::Saturated:
        return fail(kMagnetometerSaturated, "the magnetometer is saturated");
    case IioMagnetometer::Failure::Vanished:
        return fail(kMagnetometerGone, "the magnetometer is gone");
    }
    failing_ = false;
    const Vector3 raw{sample.microteslas[0], sample.microteslas[1], sample.microteslas[2]};
    // Added before correcting, so a fit that this sample brings about already applies to it.
    calibration_.add(raw);
    const Vector3 s = calibration_.corrected(raw);
    // The matrix is stored row by row: m[0] to m[2] give the device's x from the sensor's three
    // axes.
    const auto& m = device_->mountMatrix();
    const Vector3 field{m[0] * s.x + m[1] * s.y + m[2] * s.z, m[3] * s.x + m[4] * s.y + m[5] * s.z,
                        m[6] * s.x + m[7] * s.y + m[8] * s.z};
    judge(length(field));
    // A listener may unsubscribe another, or itself, from its call.
    const auto listeners = listeners_;
    for (Listener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->sampled(field, ground_);
}

std::optional<int> MagnetometerCompass::spread(double magnitude) const
{
    if (!calibration_.isCalibrated())
        return std::nullopt;
    const double ground = length(ground_);
    // Cosine of the tilt from lying face up: ground (0, 0, -1) gives 1, so 0°, and (0, -1, 0)
    // gives 0, so 90°. The clamp keeps rounding from pushing acos out of its domain; a zero ground
    // counts as level.
    const double level = ground > 0 ? std::clamp(-ground_.z / ground, -1.0, 1.0) : 1.0;
    return headingSpreadDegrees({calibration_.residual().value_or(kRestoredResidual), magnitude, expected_,
                                 expectedHorizontal_, std::acos(level) * 180 / M_PI});
}

void MagnetometerCompass::judge(double magnitude)
{
    using Calibration = CompassStatus::Calibration;
    status_.directionsSeen = calibration_.directionsSeen();
    if (!calibration_.isCalibrated())
        status_.calibration = Calibration::Calibrating;
    else if (expected_ > 0 && std::abs(magnitude - expected_) > kLargestMismatch * expected_)
        status_.calibration = Calibration::Interference;
    else
        status_.calibration = Calibration::Good;
    status_.headingSpread = spread(magnitude);

    // Only Good ends a spell. Going from Calibrating to Interference keeps the start time, and the
    // listeners are not asked again.
    if (status_.calibration == Calibration::Good) {
        troubleSince_.reset();
        askedThisSpell_ = false;
        status_.promptShown = false;
        return;
    }
    const auto now = services_.loop().now();
    if (!troubleSince_)
        troubleSince_ = now;
    if (askedThisSpell_ || now - *troubleSince_ < kPromptAfter)
        return;
    askedThisSpell_ = true;
    // The call stands left of the ||, so each listener is asked even after an earlier one has said
    // yes.
    for (Listener* listener : listeners_)
        status_.promptShown = listener->shouldDisplayHeadingCalibration() || status_.promptShown;
}

void MagnetometerCompass::fail(int32_t code, const char* message)
{
    // A different failure within the same spell is not told either; take() clears the flag at the
    // next good sample.
    if (failing_)
        return;
    failing_ = true;
    const auto listeners = listeners_;
    for (Listener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->failed(LocationError{code, message});
}

}  // namespace platform
