#pragma once

#include "core/CompassInfo.h"
#include "core/HubParts.h"
#include "core/LocationInfo.h"
#include "core/LocationProvider.h"
#include "weather/HKYahooWeather.h"

#include <memory>

// The service hub a screen works through: one location provider and one
// weather client, started together, and the latest records its listening
// screen stored. Main run loop only.
class HKCoreBase {
public:
    // Creates both services from `parts`, the weather client on a back-end
    // of their maker's; starts neither. An empty maker is a
    // platform::MissingService.
    explicit HKCoreBase(const HubParts& parts);
    HKCoreBase(const HKCoreBase&) = delete;
    HKCoreBase& operator=(const HKCoreBase&) = delete;

    void startServices();
    // Location only: the weather client keeps its hourly cycle.
    void stopServices();
    void startLocationService();
    void stopLocationService();
    void startWeatherService();
    void stopWeatherService();
    void refreshWeatherInfo();

    LocationProvider* locationProvider() const { return locationProvider_.get(); }
    void setLocationProvider(std::unique_ptr<LocationProvider> provider) { locationProvider_ = std::move(provider); }
    HKYahooWeather* weatherProvider() const { return weatherProvider_.get(); }
    void setWeatherProvider(std::unique_ptr<HKYahooWeather> weather) { weatherProvider_ = std::move(weather); }

    // The provider's records as the screen stored them; none before its first callback.
    LocationInfo* lInfo() const { return lInfo_; }
    void setLInfo(LocationInfo* info) { lInfo_ = info; }
    CompassInfo* cInfo() const { return cInfo_; }
    void setCInfo(CompassInfo* info) { cInfo_ = info; }

private:
    std::unique_ptr<LocationProvider> locationProvider_;
    std::unique_ptr<HKYahooWeather> weatherProvider_;
    LocationInfo* lInfo_ = nullptr;
    CompassInfo* cInfo_ = nullptr;
};
