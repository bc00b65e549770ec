#pragma once

#include "weather/WeatherServiceConfig.h"

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

// Open-Meteo's forecast endpoints, the one service with a built-in place: the
// free one, and the customers' for requests with an API key.
inline constexpr const char* kOpenMeteoEndpoint = "https://api.open-meteo.com";
inline constexpr const char* kOpenMeteoCustomerEndpoint = "https://customer-api.open-meteo.com";
// A web map that answers "/maps?q=LAT,LNG" with a map of that place.
inline constexpr const char* kDefaultMapLinkHost = "maps.google.com";

// Where one map type's tiles come from: "basemap" (the offline map), "xyz"
// (a tile server's URL template with {z}, {x}, {y}) or "mbtiles" (a map file:
// MBTiles of images or vector tiles, or PMTiles).
struct TileSourceSettings {
    std::string kind;
    std::string url;
    std::string file;
    std::string attribution;
    int maxZoom = 19;
    // Fills the url's {key}; a secret, like the weather keys.
    std::string key = {};
};

// Where the app's network services are: the weather service, optionally a
// Nominatim-compatible reverse geocoder (without one, addresses come from
// the shipped place list), the web map of shared position links and the map
// tiles. Of the query service nothing is built in.
struct ServiceSettings {
    // "yahoo" (the query service) or "open-meteo"; None for any other name.
    // Unnamed: chosen by weatherServiceConfig.
    std::optional<WeatherServiceConfig::Backend> weatherBackend;
    std::string weatherEndpoint;         // "http://host" or "https://host"
    std::string weatherEnvironmentHost;  // host part of the table environment
    std::string weatherConsumerKey;
    std::string weatherApiKey;                      // Open-Meteo's, for its customer endpoint
    std::string geocoderUrl;                        // empty: the offline geocoder
    std::string mapLinkHost = kDefaultMapLinkHost;  // a host name, optionally with a port
    // By view and type: "platform.standard", "platform.satellite",
    // "platform.hybrid", "google.normal", "google.satellite",
    // "google.terrain", "google.hybrid"; a type not named has the basemap.
    std::map<std::string, TileSourceSettings> tiles;
    std::uint64_t tileCacheBytes = 200ull * 1024 * 1024;
    std::chrono::seconds tileExpiry = std::chrono::hours(24 * 30);
    // {"network": {"enabled": false}}: nothing goes over the network.
    bool networkEnabled = true;
};

// The settings file under the user's settings root `config`:
// <config>/fieldcompass/services.json, e.g.
//   {"weather": {"backend": "yahoo", "endpoint": "...", "environmentHost": "...", "consumerKey": "...",
//                "apiKey": "..."},
//    "geocoder": {"url": "..."}, "maps": {"linkHost": "..."},
//    "tiles": {"google": {"satellite": {"kind": "xyz", "url": "https://.../{z}/{x}/{y}.png?key={key}",
//                                       "key": "...", "attribution": "...", "maxZoom": 19}},
//              "platform": {"standard": {"kind": "mbtiles", "file": "/path/map.mbtiles"}},
//              "cache": {"maxMegabytes": 200, "expiryDays": 30}}}
// Open-Meteo needs nothing: it is the weather service unless the file names
// the query service as the back-end or sets its environment host. An
// unknown back-end name leaves no weather service, with one log line.
std::filesystem::path serviceSettingsFile(const std::filesystem::path& config);

// Reads the file; a missing file gives empty settings, a bad one too, with
// one log line, and so does one that is not `user`'s own (reached through
// a link, say): it would say where the user's position is sent. The
// consumer key and the API key are secrets: they are taken only from a file
// that nobody but its owner can read, else dropped with one log line that
// shows neither.
ServiceSettings loadServiceSettings(const std::filesystem::path& file, uid_t user = ::geteuid());

// The weather service the settings choose: the back-end they name, else the
// query service where its environment host is set, else Open-Meteo. Open-Meteo
// without an endpoint is on its public one, or with an API key on its
// customers' one. Each service gets only its own key.
WeatherServiceConfig weatherServiceConfig(const ServiceSettings& settings);
