/*
 * Passes each start, stop and refresh on to the location provider or the weather client it owns.
 * Location starts first, so with location services off its listeners hear of the failure before
 * the weather client starts.
 */
#include "core/HKCoreBase.h"

HKCoreBase::HKCoreBase(const platform::Services& services, WeatherServiceConfig weather,
                       std::shared_ptr<AccuracyFilter> accuracyFilter)
    : locationProvider_(std::make_unique<LocationProvider>(services, std::move(accuracyFilter))),
      weatherProvider_(std::make_unique<HKYahooWeather>(services, std::move(weather)))
{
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

// Not part of stopServices(), so ending the weather cycle takes a call of its own.
void HKCoreBase::stopWeatherService() { weatherProvider_->stop(); }

void HKCoreBase::refreshWeatherInfo() { weatherProvider_->refreshInfo(); }
