#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Where the app's network services are: the weather service and, optionally,
// a Nominatim-compatible reverse geocoder (without one, addresses come from
// the shipped place list). Nothing of this is built in.
struct ServiceSettings {
    std::string weatherEndpoint;         // "http://host" or "https://host"
    std::string weatherEnvironmentHost;  // host part of the table environment
    std::string weatherConsumerKey;
    std::string geocoderUrl;             // empty: the offline geocoder
};

// The settings file under the user's settings root `config`:
// <config>/fieldcompass/services.json, e.g.
//   {"weather": {"endpoint": "...", "environmentHost": "...", "consumerKey": "..."},
//    "geocoder": {"url": "..."}}
std::filesystem::path serviceSettingsFile(const std::filesystem::path& config);

// Reads the file; a missing file gives empty settings, a bad one too, with
// one log line. The consumer key is a secret: it is taken only from a file
// that nobody but its owner can read.
ServiceSettings loadServiceSettings(const std::filesystem::path& file);
