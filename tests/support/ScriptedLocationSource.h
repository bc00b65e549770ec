#pragma once

#include "platform/LocationSource.h"

#include <vector>

namespace platform {

// A location source that a test drives by hand. It records how it was
// configured and delivers each event at once, on the caller's thread, to
// its delegate (if the matching updates are running).
class ScriptedLocationSource final : public LocationSource {
public:
    void setDesiredAccuracy(LocationAccuracy accuracy) override { desiredAccuracy = accuracy; }
    void setDistanceFilter(double metres) override { distanceFilter = metres; }
    void setDelegate(LocationSourceDelegate* delegate) override { delegate_ = delegate; }
    bool locationServicesEnabled() const override { return servicesEnabled; }
    bool headingAvailable() const override { return hasHeading; }
    void requestWhenInUseAuthorization() override { ++authorizationRequests; }
    void startUpdatingLocation() override
    {
        updatingLocation = true;
        ++locationStarts;
    }
    void stopUpdatingLocation() override { updatingLocation = false; }
    void startUpdatingHeading() override
    {
        updatingHeading = true;
        ++headingStarts;
    }
    void stopUpdatingHeading() override { updatingHeading = false; }
    void setHeadingOrientation(int32_t orientation) override { headingOrientation = orientation; }

    // Each returns whether the event reached a delegate.
    bool deliverFix(const LocationFix& fix);
    bool deliverNoFix();
    bool deliverHeading(const HeadingEvent& event);
    bool deliverError(const LocationError& error = {});
    LocationSourceDelegate* delegate() const { return delegate_; }

    bool servicesEnabled = true;
    bool hasHeading = true;
    LocationAccuracy desiredAccuracy = LocationAccuracy::Best;
    double distanceFilter = 0;
    bool updatingLocation = false;
    bool updatingHeading = false;
    int32_t headingOrientation = 1;
    int authorizationRequests = 0;
    int locationStarts = 0;
    int headingStarts = 0;

private:
    LocationSourceDelegate* delegate_ = nullptr;
};

}  // namespace platform
