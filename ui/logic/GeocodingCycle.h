#pragma once

#include "platform/Services.h"
#include "ui/logic/MapCoordinate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The throttled reverse geocoding of the map's centre: at most one request
// at a time and a pause of 1.5 seconds after each answer; of the
// coordinates asked for meanwhile only the latest is looked up afterwards.
// On the services' main run loop only.
class GeocodingCycle {
public:
    static constexpr auto kPause = std::chrono::milliseconds(1500);
    static constexpr const char* kNoResults = "Sorry no results found";

    // `showAddress` receives the address text of each answer. Each request
    // takes a new geocoder of `services`, which outlive the cycle.
    GeocodingCycle(const platform::Services& services, std::function<void(const std::string&)> showAddress);
    ~GeocodingCycle();
    GeocodingCycle(const GeocodingCycle&) = delete;
    GeocodingCycle& operator=(const GeocodingCycle&) = delete;

    void getAddressFromLocation(double latitude, double longitude);
    void allowLocationRequest();

    bool wait() const { return wait_; }
    // (0, 0) when none is pending.
    MapCoordinate lastCord() const { return lastCord_; }

    // The address line of an answer: the first placemark's lines joined by ", ".
    static std::string addressText(const std::vector<platform::Placemark>& placemarks,
                                   const std::optional<platform::GeocodeError>& error);

private:
    void answered(const std::string& address);

    const platform::Services& services_;
    std::function<void(const std::string&)> showAddress_;
    std::unique_ptr<platform::ReverseGeocoder> geocoder_;
    std::optional<platform::RunLoop::TimerId> pause_;
    bool wait_ = false;
    MapCoordinate lastCord_;
};
