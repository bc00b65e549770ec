#pragma once

#include "platform/CompassStatus.h"
#include "platform/DefaultsStore.h"
#include "platform/LocationSource.h"
#include "platform/Services.h"
#include "platform/compass/MagnetometerCalibration.h"
#include "platform/compass/Vector3.h"
#include "platform/iio/IioMagnetometer.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// The process's one magnetometer, shared by every heading source on it:
// samples it on the main run loop's timer at the device's rate while any
// listener runs, together with the accelerometer, calibrates it, and judges
// whether the compass needs calibrating. That judgement is the status's:
// Calibrating while the samples cover too few directions for a first fit,
// Interference while the calibrated field's magnitude differs from the
// model's at the last fix by more than 15 %, else Good. Once calibrating or
// interference has lasted kPromptAfter, the listeners' delegates are asked,
// once for that spell, whether to show the calibration prompt; it is down
// again once the status is Good. A device that is missing, unreadable, saturated or gone is one
// location error for each spell of trouble; samples resume when it answers.
class MagnetometerCompass {
public:
    static constexpr std::chrono::seconds kPromptAfter{1};
    static constexpr double kLargestMismatch = 0.15;
    // The residual a calibration restored from an earlier launch is taken
    // to have until enough of this launch's samples tell its own.
    static constexpr double kRestoredResidual = 0.03;

    enum ErrorCode : int32_t {
        kNoMagnetometer = 20,
        kMagnetometerUnreadable = 21,
        kMagnetometerSaturated = 22,
        kMagnetometerGone = 23,
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        // The calibrated field in µT and the direction of the ground, both
        // in the device's axes.
        virtual void sampled(const Vector3& field, const Vector3& ground) = 0;
        virtual void failed(const LocationError& error) = 0;
        virtual bool shouldDisplayHeadingCalibration() = 0;
    };

    // `services` and `status` outlive the compass; `store` keeps the
    // calibration (null: nothing is kept).
    MagnetometerCompass(const Services& services, std::unique_ptr<IioMagnetometer> device,
                        std::shared_ptr<DefaultsStore> store, CompassStatus& status);
    ~MagnetometerCompass();
    MagnetometerCompass(const MagnetometerCompass&) = delete;
    MagnetometerCompass& operator=(const MagnetometerCompass&) = delete;

    // Sampling runs while someone listens.
    void subscribe(Listener* listener);
    void unsubscribe(Listener* listener);

    // The model's total intensity at the last fix and its horizontal part,
    // µT; 0: no fix yet.
    void setExpectedField(double microteslas, double horizontalMicroteslas)
    {
        expected_ = microteslas;
        expectedHorizontal_ = horizontalMicroteslas;
    }

    // One sample as read; the timer's work, open for benchmarks.
    void take(const IioMagnetometer::Sample& sample);

    const MagnetometerCalibration& calibration() const { return calibration_; }

private:
    void start();
    void stop();
    void judge(double magnitude);
    std::optional<int> spread(double magnitude) const;
    void fail(int32_t code, const char* message);

    const Services& services_;
    std::unique_ptr<IioMagnetometer> device_;
    CompassStatus& status_;
    MagnetometerCalibration calibration_;
    std::vector<Listener*> listeners_;
    std::unique_ptr<Accelerometer> accelerometer_;
    Vector3 ground_{0, 0, -1};  // lying face up until the accelerometer says
    double expected_ = 0;
    double expectedHorizontal_ = 0;
    RunLoop::TimerId timer_ = 0;
    bool failing_ = false;
    std::optional<RunLoop::TimePoint> troubleSince_;
    bool askedThisSpell_ = false;
};

}  // namespace platform
