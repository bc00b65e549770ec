/*
 * Declares a wrapper that stands between a location source and its user. Towards the user it is a
 * source itself, and requests go straight through to the wrapped one. Towards the wrapped source
 * it is the delegate, so events come back through the private overrides, which can note the
 * heading's sender before passing them on.
 */
#pragma once

#include "platform/CompassStatus.h"
#include "platform/LocationSource.h"

#include <memory>
#include <string>

namespace platform {

// Another location manager's events, handed on unchanged, with the compass
// status kept saying what sends the heading shown: `name` from each heading
// on, nothing once the headings are lost.
class NamedHeadingsSource final : public LocationSource, private LocationSourceDelegate {
public:
    // `status` outlives the source.
    NamedHeadingsSource(CompassStatus& status, std::string name, std::unique_ptr<LocationSource> source);
    ~NamedHeadingsSource() override;
    // The wrapped source holds this object's address as its delegate, so the object must neither
    // be copied nor moved.
    NamedHeadingsSource(const NamedHeadingsSource&) = delete;
    NamedHeadingsSource& operator=(const NamedHeadingsSource&) = delete;

    void setDesiredAccuracy(LocationAccuracy accuracy) override { source_->setDesiredAccuracy(accuracy); }
    void setDistanceFilter(double metres) override { source_->setDistanceFilter(metres); }
    // Kept here and not forwarded: the wrapped source's delegate must remain this object, or the
    // status would no longer follow the headings.
    void setDelegate(LocationSourceDelegate* delegate) override { delegate_ = delegate; }
    bool locationServicesEnabled() const override { return source_->locationServicesEnabled(); }
    bool headingAvailable() const override { return source_->headingAvailable(); }
    void requestWhenInUseAuthorization() override { source_->requestWhenInUseAuthorization(); }
    void startUpdatingLocation() override { source_->startUpdatingLocation(); }
    void stopUpdatingLocation() override { source_->stopUpdatingLocation(); }
    void startUpdatingHeading() override { source_->startUpdatingHeading(); }
    void stopUpdatingHeading() override { source_->stopUpdatingHeading(); }
    void setHeadingOrientation(int32_t orientation) override { source_->setHeadingOrientation(orientation); }

private:
    void locationUpdated(const LocationFix* fix) override;
    void headingUpdated(const HeadingEvent& event) override;
    void headingLost() override;
    void locationFailed(const LocationError& error) override;
    bool shouldDisplayHeadingCalibration() override;

    CompassStatus& status_;
    const std::string name_;
    std::unique_ptr<LocationSource> source_;
    // While null, events go no further, but headings still update the status.
    LocationSourceDelegate* delegate_ = nullptr;
};

}  // namespace platform
