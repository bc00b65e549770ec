/*
 * Builds the location provider and the weather client from the given parts and forwards start,
 * stop and refresh calls to them.
 */
#include "core/HKCoreBase.h"

namespace {

std::unique_ptr<WeatherBackend> weatherBackend(const HubParts& parts)
{
    // Runs after the location provider is built, so a throw here destroys that provider again and
    // no hub exists.
    if (!parts.weatherBackends)
        throw platform::MissingService("weather back-end maker");
    return parts.weatherBackends();
}

}  // namespace

HKCoreBase::HKCoreBase(const HubParts& parts)
    : locationProvider_(std::make_unique<LocationProvider>(parts.services, parts.accuracyFilter)),
      weatherProvider_(std::make_unique<HKYahooWeather>(parts.services, weatherBackend(parts)))
{
}

void HKCoreBase::startServices()
{
    // With location services off, listeners hear the failure inside this call, before the weather
    // client starts.
    startLocationService();
    startWeatherService();
}

void HKCoreBase::stopServices() { stopLocationService(); }

void HKCoreBase::startLocationService() { locationProvider_->start(); }

void HKCoreBase::stopLocationService() { locationProvider_->stop(); }

void HKCoreBase::startWeatherService() { weatherProvider_->start(); }

void HKCoreBase::stopWeatherService() { weatherProvider_->stop(); }

void HKCoreBase::refreshWeatherInfo() { weatherProvider_->refreshInfo(); }
