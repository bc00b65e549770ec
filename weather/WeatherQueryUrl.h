#pragma once

#include "weather/WeatherServiceConfig.h"

#include <optional>
#include <string>

// The URL of the weather query for a position, or none when the
// configuration names no usable endpoint (http or https, a host, no path).
std::optional<std::string> weatherQueryUrl(const WeatherServiceConfig& config, float latitude, float longitude);
