#pragma once

#include "weather/WeatherServiceConfig.h"

#include <optional>
#include <string>
#include <string_view>

// "scheme://host[:port]" of an endpoint setting, or none unless it is http
// or https with a host and no path (one trailing slash is dropped).
std::optional<std::string> weatherEndpoint(std::string_view base);

// The URL of the weather query for a position, or none when the
// configuration names no usable endpoint (http or https, a host, no path).
std::optional<std::string> weatherQueryUrl(const WeatherServiceConfig& config, float latitude, float longitude);
