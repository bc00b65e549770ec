#pragma once

#include "platform/DeviceLocale.h"

#include <string>

// Fixes the device locale and time zone for one test, restoring the
// previous ones afterwards.
class DeviceScope {
public:
    DeviceScope(std::string localeId, std::string timeZoneId)
        : localeId_(platform::deviceLocaleId())
        , timeZoneId_(platform::deviceTimeZoneId())
    {
        platform::setDeviceLocaleId(std::move(localeId));
        platform::setDeviceTimeZoneId(std::move(timeZoneId));
    }
    ~DeviceScope()
    {
        platform::setDeviceLocaleId(localeId_);
        platform::setDeviceTimeZoneId(timeZoneId_);
    }
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

private:
    std::string localeId_;
    std::string timeZoneId_;
};
