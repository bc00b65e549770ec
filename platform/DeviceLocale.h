#pragma once

#include <string>

namespace platform {

// The device's locale (ICU form, e.g. "en_US", "de_CH") and time zone (an
// Olson identifier, e.g. "Europe/Zurich"). An empty text means the system's
// own, which ICU reads from the environment (LANG, TZ).
std::string deviceLocaleId();
void setDeviceLocaleId(std::string id);

std::string deviceTimeZoneId();
void setDeviceTimeZoneId(std::string id);

}  // namespace platform
