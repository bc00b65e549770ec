/*
 * Keeps two process-wide texts behind one mutex; each getter returns a copy made under the lock,
 * so a caller's text stays valid while another thread sets a new one.
 */
#include "platform/DeviceLocale.h"

#include <mutex>

namespace platform {

namespace {

std::mutex localeMutex;
std::string localeId;
std::string timeZoneId;

}  // namespace

std::string deviceLocaleId()
{
    std::lock_guard lock(localeMutex);
    return localeId;
}

void setDeviceLocaleId(std::string id)
{
    std::lock_guard lock(localeMutex);
    localeId = std::move(id);
}

std::string deviceTimeZoneId()
{
    std::lock_guard lock(localeMutex);
    return timeZoneId;
}

void setDeviceTimeZoneId(std::string id)
{
    std::lock_guard lock(localeMutex);
    timeZoneId = std::move(id);
}

}  // namespace platform
