#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

// Where the app's network services are: the weather service and, optionally,
// a Nominatim-compatible reverse geocoder (without one, addresses come from
// the shipped place list). Nothing of this is built in.
// Where one map type's tiles come from: "basemap" (the offline map), "xyz"
// (a tile server's URL template with {z}, {x}, {y}) or "mbtiles" (a file).
struct TileSourceSettings {
    std::string kind;
    std::string url;
    std::string file;
    std::string attribution;
    int maxZoom = 19;
};

struct ServiceSettings {
    std::string weatherEndpoint;         // "http://host" or "https://host"
    std::string weatherEnvironmentHost;  // host part of the table environment
    std::string weatherConsumerKey;
    std::string geocoderUrl;             // empty: the offline geocoder
    // By view and type: "platform.standard", "platform.satellite",
    // "platform.hybrid", "google.normal", "google.satellite",
    // "google.terrain", "google.hybrid"; a type not named has the basemap.
    std::map<std::string, TileSourceSettings> tiles;
    std::uint64_t tileCacheBytes = 200ull * 1024 * 1024;
    std::chrono::seconds tileExpiry = std::chrono::hours(24 * 30);
};

// The settings file under the user's settings root `config`:
// <config>/fieldcompass/services.json, e.g.
//   {"weather": {"endpoint": "...", "environmentHost": "...", "consumerKey": "..."},
//    "geocoder": {"url": "..."},
//    "tiles": {"google": {"satellite": {"kind": "xyz", "url": "https://.../{z}/{x}/{y}.png",
//                                       "attribution": "...", "maxZoom": 19}},
//              "platform": {"standard": {"kind": "mbtiles", "file": "/path/map.mbtiles"}},
//              "cache": {"maxMegabytes": 200, "expiryDays": 30}}}
std::filesystem::path serviceSettingsFile(const std::filesystem::path& config);

// Reads the file; a missing file gives empty settings, a bad one too, with
// one log line. The consumer key is a secret: it is taken only from a file
// that nobody but its owner can read.
ServiceSettings loadServiceSettings(const std::filesystem::path& file);
