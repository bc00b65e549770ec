#pragma once

#include "weather/WeatherServiceConfig.h"

#include <filesystem>
#include <optional>
#include <string>

// Open-Meteo's public forecast endpoint, the one service with a built-in place.
inline constexpr const char* kOpenMeteoEndpoint = "https://api.open-meteo.com";
// A web map that answers "/maps?q=LAT,LNG" with a map of that place.
inline constexpr const char* kDefaultMapLinkHost = "maps.google.com";

// Where the app's network services are: the weather service and, optionally,
// a Nominatim-compatible reverse geocoder (without one, addresses come from
// the shipped place list), and the web map of shared position links. Of the
// query service nothing is built in.
struct ServiceSettings {
    // "yahoo" (the query service, the default) or "open-meteo".
    WeatherServiceConfig::Backend weatherBackend = WeatherServiceConfig::Backend::Yahoo;
    std::string weatherEndpoint;         // "http://host" or "https://host"
    std::string weatherEnvironmentHost;  // host part of the table environment
    std::string weatherConsumerKey;
    std::string geocoderUrl;             // empty: the offline geocoder
    std::string mapLinkHost = kDefaultMapLinkHost;  // a host name, optionally with a port
};

// The settings file under the user's settings root `config`:
// <config>/fieldcompass/services.json, e.g.
//   {"weather": {"backend": "yahoo", "endpoint": "...", "environmentHost": "...", "consumerKey": "..."},
//    "geocoder": {"url": "..."}, "maps": {"linkHost": "..."}}
// Open-Meteo needs no more than {"weather": {"backend": "open-meteo"}}; its
// endpoint defaults to the public one. An unknown back-end name leaves no
// weather service, with one log line.
std::filesystem::path serviceSettingsFile(const std::filesystem::path& config);

// Reads the file; a missing file gives empty settings, a bad one too, with
// one log line. The consumer key is a secret: it is taken only from a file
// that nobody but its owner can read.
ServiceSettings loadServiceSettings(const std::filesystem::path& file);
