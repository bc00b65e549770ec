#include "core/HKCoreBase.h"

HKCoreBase::HKCoreBase(const platform::Services& services, WeatherServiceConfig weather)
    : services_(services),
      accuracyFilter_(std::make_shared<AccuracyFilter>()),
      locationProvider_(makeLocationProvider()),
      weatherProvider_(std::make_unique<HKYahooWeather>(services, std::move(weather)))
{
}

std::unique_ptr<LocationProvider> HKCoreBase::makeLocationProvider() const
{
    return std::make_unique<LocationProvider>(services_, accuracyFilter_);
}

void HKCoreBase::startServices()
{
    startLocationService();
    startWeatherService();
}

void HKCoreBase::stopServices() { stopLocationService(); }

void HKCoreBase::startLocationService() { locationProvider_->start(); }

void HKCoreBase::stopLocationService() { locationProvider_->stop(); }

void HKCoreBase::startWeatherService() { weatherProvider_->start(); }

void HKCoreBase::stopWeatherService() { weatherProvider_->stop(); }

void HKCoreBase::refreshWeatherInfo() { weatherProvider_->refreshInfo(); }
