/*
 * Makes reverse geocoders through a process-wide factory, or offline ones while none is installed.
 */
#include "platform/ReverseGeocoder.h"

#include "platform/OfflineReverseGeocoder.h"

#include <mutex>

namespace platform {

namespace {

std::mutex factoryMutex;
ReverseGeocoderFactory installedFactory;

}  // namespace

std::unique_ptr<ReverseGeocoder> makeReverseGeocoder()
{
    std::lock_guard lock(factoryMutex);
    if (!installedFactory) {
        return std::make_unique<OfflineReverseGeocoder>();
    }
    // Called with the mutex held, so the factory must not install another.
    return installedFactory();
}

void setReverseGeocoderFactory(ReverseGeocoderFactory factory)
{
    std::lock_guard lock(factoryMutex);
    installedFactory = std::move(factory);
}

}  // namespace platform
