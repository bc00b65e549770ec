#pragma once

#include "platform/SharedServices.h"

#include <string>

// Fixes the device locale and time zone for one test, over the shared
// services (or none) that were there before.
class DeviceScope {
public:
    DeviceScope(std::string localeId, std::string timeZoneId)
        : services_(withDevice(std::move(localeId), std::move(timeZoneId))), scope_(services_)
    {
    }

private:
    static platform::Services withDevice(std::string localeId, std::string timeZoneId)
    {
        platform::Services services;
        try {
            services = platform::sharedServices();
        } catch (const platform::MissingService&) {
        }
        services.localeId = std::move(localeId);
        services.timeZoneId = std::move(timeZoneId);
        return services;
    }

    platform::Services services_;
    platform::SharedServicesScope scope_;
};
