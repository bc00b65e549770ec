#pragma once

#include "platform/HeadingOrientation.h"
#include "platform/LocationSource.h"
#include "platform/RunLoop.h"
#include "platform/Services.h"
#include "platform/geodesy/MagneticDeclination.h"

#include <chrono>

namespace platform {

// A built-in walk around a fixed point by the lake in Zurich: one fix a
// second with walking speed, course and altitude, an accuracy that varies
// (now and then a poor fix above 50 m), and, unless made without a compass,
// heading events ten times a second. Driven by the main run loop's timers;
// where the walker is, and how good the fix is, follow from the loop's
// clock alone, so that every demo source of the process reports the same
// walk.
class DemoLocationSource final : public LocationSource {
public:
    // Without a compass the walk has no headings: it stands in for a
    // position only and never passes made-up headings off as a compass's.
    enum class Compass { Walked, None };

    static constexpr double kCentreLatitude = 47.3663;
    static constexpr double kCentreLongitude = 8.5432;
    static constexpr double kRadiusMetres = 120;
    static constexpr std::chrono::milliseconds kFixInterval{1000};
    static constexpr std::chrono::milliseconds kHeadingInterval{100};

    // `services` and `model` outlive the source.
    DemoLocationSource(const Services& services, const MagneticDeclination& model, Compass compass = Compass::Walked);
    ~DemoLocationSource() override;

    void setDesiredAccuracy(LocationAccuracy) override {}
    void setDistanceFilter(double) override {}
    void setDelegate(LocationSourceDelegate* delegate) override { delegate_ = delegate; }
    bool locationServicesEnabled() const override { return true; }
    bool headingAvailable() const override { return compass_ == Compass::Walked; }
    void requestWhenInUseAuthorization() override {}
    void startUpdatingLocation() override;
    void stopUpdatingLocation() override;
    void startUpdatingHeading() override;
    void stopUpdatingHeading() override;
    // The walker points the top edge along the path; other codes report the
    // edge they name (HeadingOrientation.h), the device lying flat.
    void setHeadingOrientation(int32_t orientation) override;

private:
    double clockSeconds() const;
    LocationFix walkAt(double seconds) const;
    void deliverFix();
    void deliverHeading();

    const Services& services_;
    const MagneticDeclination& model_;
    const Compass compass_;
    LocationSourceDelegate* delegate_ = nullptr;
    RunLoop::TimerId fixTimer_ = 0;
    RunLoop::TimerId headingTimer_ = 0;
    double headingOffset_ = 0;
    bool hasFix_ = false;
    LocationFix lastFix_;
};

}  // namespace platform
