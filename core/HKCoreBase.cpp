#include "core/HKCoreBase.h"

HKCoreBase::HKCoreBase()
    : locationProvider_(std::make_unique<LocationProvider>()), weatherProvider_(std::make_unique<HKYahooWeather>())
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

void HKCoreBase::stopWeatherService() { weatherProvider_->stop(); }

void HKCoreBase::refreshWeatherInfo() { weatherProvider_->refreshInfo(); }
