#pragma once

#include "platform/CompassStatus.h"
#include "platform/HeadingSource.h"
#include "platform/LocationSource.h"
#include "platform/Services.h"
#include "platform/geodesy/MagneticDeclination.h"

#include <memory>
#include <optional>

namespace platform {

// One location manager made of two back-ends: fixes from one, headings from
// the other, each chosen on its own. Its true headings are the magnetic
// ones plus the model's declination at the last usable fix, and equal the
// magnetic ones before there is one (the status says which). Each usable
// fix also tells the heading back-end the model's field strength there.
// Errors of either back-end are location errors; a heading back-end that
// loses its compass loses the headings shown, while a change of the fixes'
// back-end loses none, since none of theirs is shown.
class CombinedLocationSource final : public LocationSource, private LocationSourceDelegate {
public:
    // `services`, `model` and `status` outlive the source.
    CombinedLocationSource(const Services& services, const MagneticDeclination& model, CompassStatus& status,
                           std::unique_ptr<LocationSource> fixes, std::unique_ptr<HeadingSource> headings);
    ~CombinedLocationSource() override;
    CombinedLocationSource(const CombinedLocationSource&) = delete;
    CombinedLocationSource& operator=(const CombinedLocationSource&) = delete;

    void setDesiredAccuracy(LocationAccuracy accuracy) override { fixes_->setDesiredAccuracy(accuracy); }
    void setDistanceFilter(double metres) override { fixes_->setDistanceFilter(metres); }
    void setDelegate(LocationSourceDelegate* delegate) override { delegate_ = delegate; }
    bool locationServicesEnabled() const override { return fixes_->locationServicesEnabled(); }
    bool headingAvailable() const override { return headings_->headingAvailable(); }
    void requestWhenInUseAuthorization() override { fixes_->requestWhenInUseAuthorization(); }
    void startUpdatingLocation() override { fixes_->startUpdatingLocation(); }
    void stopUpdatingLocation() override { fixes_->stopUpdatingLocation(); }
    void startUpdatingHeading() override { headings_->startUpdatingHeading(); }
    void stopUpdatingHeading() override { headings_->stopUpdatingHeading(); }
    void setHeadingOrientation(int32_t orientation) override { headings_->setHeadingOrientation(orientation); }

private:
    // The fixes' back-end, heard apart from the headings'.
    struct Fixes;
    void fixUpdated(const LocationFix* fix);
    void headingUpdated(const HeadingEvent& event) override;
    void headingLost() override;
    void locationFailed(const LocationError& error) override;
    bool shouldDisplayHeadingCalibration() override;

    const Services& services_;
    const MagneticDeclination& model_;
    CompassStatus& status_;
    std::unique_ptr<Fixes> fixesHeard_;
    std::unique_ptr<LocationSource> fixes_;
    std::unique_ptr<HeadingSource> headings_;
    LocationSourceDelegate* delegate_ = nullptr;
    std::optional<double> declination_;
};

}  // namespace platform
