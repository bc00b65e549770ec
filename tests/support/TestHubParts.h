#pragma once

#include "core/HubParts.h"
#include "weather/YahooWeatherBackend.h"

namespace testsupport {

// Hub parts on `services`, whose weather client asks the query service at
// no endpoint: every refresh fails at once and sends nothing.
inline HubParts testHubParts(const platform::Services& services)
{
    return {services, [&services] { return std::make_unique<YahooWeatherBackend>(services, WeatherServiceConfig{}); }};
}

}  // namespace testsupport
