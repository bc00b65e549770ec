#pragma once

#include "core/AccuracyFilter.h"
#include "core/CompassInfo.h"
#include "core/LocationInfo.h"
#include "core/LocationListener.h"
#include "platform/Services.h"
#include "units/CoordinateFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Drives one platform location source and turns its fixes and heading
// events into this provider's records for its listeners. Fixes pass the
// accuracy filter, which providers that warm up together share. Lives and is
// called on the main run loop.
class LocationProvider final : public platform::LocationSourceDelegate {
public:
    // The source comes from the services' factory.
    LocationProvider(const platform::Services& services, std::shared_ptr<AccuracyFilter> filter);
    ~LocationProvider() override;
    LocationProvider(const LocationProvider&) = delete;
    LocationProvider& operator=(const LocationProvider&) = delete;

    // No duplicate check: a listener registered twice is called twice.
    void registerForLocationUpdate(LocationListener* listener);
    // Removes every entry of the listener.
    void deregisterFromLocationUpdate(LocationListener* listener);

    void start();
    void stop();
    // Platform device-orientation code to which headings are referred.
    void updateHeadingOrientation(int32_t orientation);

    bool isActive() const { return isActive_; }
    LocationInfo* lInfo() { return &lInfo_; }
    CompassInfo* cInfo() { return &cInfo_; }

    // The coordinate texts share nothing with an instance.
    static std::string convertCoordinatestoDMM(double degrees)
    {
        return CoordinateFormat::convertCoordinatestoDMM(degrees);
    }
    static std::string convertLatitudeToDMS(double degrees) { return CoordinateFormat::convertLatitudeToDMS(degrees); }
    static std::string convertLongitudeToDMS(double degrees)
    {
        return CoordinateFormat::convertLongitudeToDMS(degrees);
    }
    static std::string convertDegreeToGeoDirection(double degrees)
    {
        return CoordinateFormat::convertDegreeToGeoDirection(degrees);
    }

    void locationUpdated(const platform::LocationFix* fix) override;
    void headingUpdated(const platform::HeadingEvent& event) override;
    void headingLost() override;
    void locationFailed(const platform::LocationError& error) override;
    bool shouldDisplayHeadingCalibration() override { return true; }

private:
    void sendLocationFailed();
    void sendLocationInfo();

    std::vector<LocationListener*> listeners_;
    std::unique_ptr<platform::LocationSource> locationMgr_;
    std::shared_ptr<AccuracyFilter> filter_;
    LocationInfo lInfo_;
    CompassInfo cInfo_;
    bool isActive_ = false;
    bool failed_ = true;
};
