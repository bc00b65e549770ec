/*
 * Reads the user's JSON settings file into ServiceSettings and derives the weather service's
 * configuration from them. Loading checks the file's owner and size before it uses the content,
 * then takes each value on its own, so that one missing or mistyped entry leaves its default and
 * the rest still count. Keys pass a further check of the file's mode, made only when a key is
 * present. The weather choice is a separate step that works on the loaded settings alone.
 */
#include "app/ServiceSettings.h"

#include "platform/AppDirectories.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace {

constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// A missing section, a section that is no object, a missing key and a value that is no string all
// give the empty string, so callers treat a mistyped entry as an absent one.
std::string text(const nlohmann::json& document, const char* section, const char* key)
{
    const auto part = document.find(section);
    if (part == document.end() || !part->is_object())
        return {};
    const auto value = part->find(key);
    return value != part->end() && value->is_string() ? value->get<std::string>() : std::string();
}

// Nothing where the file names none; no service for a name not known here.
std::optional<WeatherServiceConfig::Backend> backendNamed(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    if (name == "yahoo")
        return WeatherServiceConfig::Backend::Yahoo;
    if (name == "open-meteo")
        return WeatherServiceConfig::Backend::OpenMeteo;
    // None differs from nullopt here: a misspelt name switches the weather service off, while an
    // absent one lets weatherServiceConfig choose.
    return WeatherServiceConfig::Backend::None;
}

// It goes into the request's URL as it stands.
bool isApiKey(const std::string& key)
{
    constexpr const char* kKeyCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.";
    // An empty key passes, so a file without one causes no log line.
    return key.size() <= 256 && key.find_first_not_of(kKeyCharacters) == std::string::npos;
}

// A host name or address with an optional port: it goes into a link.
bool isHost(const std::string& host)
{
    // Colon and brackets admit a port and an IPv6 address such as [::1]:8080; a slash, '?' or '@'
    // is refused, so the text can't add a path, query or user part to the link. Only characters
    // and length are checked, not the form.
    constexpr const char* kHostCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]";
    return !host.empty() && host.size() <= 253 && host.find_first_not_of(kHostCharacters) == std::string::npos;
}

// A number of the section within [low, high], else the fallback.
double number(const nlohmann::json& section, const char* key, double low, double high, double fallback)
{
    const auto value = section.find(key);
    if (value == section.end() || !value->is_number())
        return fallback;
    const double n = value->get<double>();
    // Out of range means the fallback, not the nearest bound: a maxZoom of 25 gives 19, not 22.
    return n >= low && n <= high ? n : fallback;
}

bool readableByOthers(const std::filesystem::path& file);

// Fills settings.tiles and the cache limits; without a "tiles" object both keep their defaults.
void readTiles(const nlohmann::json& document, const std::filesystem::path& file, ServiceSettings& settings)
{
    const auto tiles = document.find("tiles");
    if (tiles == document.end() || !tiles->is_object())
        return;
    for (const char* view : {"platform", "google"}) {
        const auto types = tiles->find(view);
        if (types == tiles->end() || !types->is_object())
            continue;
        for (const auto& [type, entry] : types->items()) {
            if (!entry.is_object())
                continue;
            TileSourceSettings source;
            // The view's object serves as the document and the type as its section, so text() does
            // the same type checks one level down.
            source.kind = text(*types, type.c_str(), "kind");
            source.url = text(*types, type.c_str(), "url");
            source.file = text(*types, type.c_str(), "file");
            source.attribution = text(*types, type.c_str(), "attribution");
            source.maxZoom = static_cast<int>(number(entry, "maxZoom", 0, 22, 19));
            source.key = text(*types, type.c_str(), "key");
            settings.tiles[std::string(view) + "." + type] = source;
        }
    }
    // Checked once after both views are read, since a single key anywhere makes the file's mode
    // matter. Only the keys are dropped; the sources stay.
    const bool anyKey = std::any_of(settings.tiles.begin(), settings.tiles.end(),
                                    [](const auto& named) { return !named.second.key.empty(); });
    if (anyKey && readableByOthers(file)) {
        platform::log("ServiceSettings: " + file.string() +
                      " can be read by others; its tile server keys are ignored (chmod 600 it)");
        for (auto& [name, source] : settings.tiles)
            source.key.clear();
    }
    const auto cache = tiles->find("cache");
    if (cache != tiles->end() && cache->is_object()) {
        // The cast comes before the multiplication, which drops a fraction (1.9 counts as 1 MiB)
        // and keeps the product in 64 bits: 100,000 MiB would overflow 32.
        settings.tileCacheBytes =
            static_cast<std::uint64_t>(number(*cache, "maxMegabytes", 1, 100'000, 200)) * 1024 * 1024;
        // Multiplied before the cast, so part days count: 0.5 gives 12 hours.
        settings.tileExpiry = std::chrono::hours(static_cast<int>(24 * number(*cache, "expiryDays", 0, 3650, 30)));
    }
}

bool networkEnabled(const nlohmann::json& document)
{
    const auto network = document.find("network");
    if (network == document.end() || !network->is_object())
        return true;
    const auto enabled = network->find("enabled");
    // Only a JSON false turns the network off; a missing entry or one of another type leaves it
    // on.
    return enabled == network->end() || !enabled->is_boolean() || enabled->get<bool>();
}

bool readableByOthers(const std::filesystem::path& file)
{
    struct stat status {};
    // A failed stat counts as readable, so keys are dropped when in doubt. Any group or other bit
    // is enough, not just read: 0640 fails, 0600 passes.
    return ::stat(file.c_str(), &status) != 0 || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

void readWeatherKeys(const nlohmann::json& document, const std::filesystem::path& file, ServiceSettings& settings)
{
    std::string consumerKey = text(document, "weather", "consumerKey");
    std::string apiKey = text(document, "weather", "apiKey");
    if ((!consumerKey.empty() || !apiKey.empty()) && readableByOthers(file)) {
        platform::log("ServiceSettings: " + file.string() +
                      " can be read by others; its weather keys are ignored (chmod 600 it)");
        // Leaves both key fields empty; the other weather settings were stored by the caller and
        // remain.
        return;
    }
    if (!isApiKey(apiKey)) {
        platform::log("ServiceSettings: " + file.string() +
                      " holds an API key that is not one (at most 256 letters, digits, '-', '_', '.'); ignored");
        apiKey.clear();
    }
    settings.weatherConsumerKey = std::move(consumerKey);
    settings.weatherApiKey = std::move(apiKey);
}

}  // namespace

std::filesystem::path serviceSettingsFile(const std::filesystem::path& config)
{
    return config / platform::kApplicationName / "services.json";
}

ServiceSettings loadServiceSettings(const std::filesystem::path& file, uid_t user)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // The error_code overload doesn't throw, so a missing file ends here without a log line.
    if (error)
        return {};
    // stat follows links, so the owner compared is that of the file a link leads to.
    if (struct stat status{}; ::stat(file.c_str(), &status) != 0 || status.st_uid != user) {
        platform::log("ServiceSettings: " + file.string() + " is not the user's own; services stay unset (chown it)");
        return {};
    }
    std::ifstream in(file);
    // With exceptions off, a syntax error yields a discarded value, and an oversized file is not
    // parsed but stands as null. Neither is an object, so both end in the branch below.
    const nlohmann::json document =
        size <= kMaxFileBytes ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (!document.is_object()) {
        platform::log("ServiceSettings: " + file.string() + " is not a settings file; services stay unset");
        return {};
    }
    ServiceSettings settings;
    settings.weatherBackend = backendNamed(text(document, "weather", "backend"));
    if (settings.weatherBackend == WeatherServiceConfig::Backend::None)
        platform::log("ServiceSettings: " + file.string() +
                      " names no known weather back-end (\"yahoo\" or \"open-meteo\"); no weather service");
    settings.weatherEndpoint = text(document, "weather", "endpoint");
    const std::string linkHost = text(document, "maps", "linkHost");
    // An empty host keeps the default silently; only a host that was given and refused is logged.
    if (isHost(linkHost))
        settings.mapLinkHost = linkHost;
    else if (!linkHost.empty())
        platform::log("ServiceSettings: " + file.string() + " names no usable map link host; using " +
                      kDefaultMapLinkHost);
    settings.weatherEnvironmentHost = text(document, "weather", "environmentHost");
    settings.geocoderUrl = text(document, "geocoder", "url");
    readTiles(document, file, settings);
    settings.networkEnabled = networkEnabled(document);
    readWeatherKeys(document, file, settings);
    return settings;
}

WeatherServiceConfig weatherServiceConfig(const ServiceSettings& settings)
{
    using Backend = WeatherServiceConfig::Backend;
    WeatherServiceConfig weather;
    // A named back-end wins, None included, so value_or falls through only where the file named
    // nothing.
    weather.backend =
        settings.weatherBackend.value_or(settings.weatherEnvironmentHost.empty() ? Backend::OpenMeteo : Backend::Yahoo);
    weather.endpointBase = settings.weatherEndpoint;
    if (weather.backend == Backend::Yahoo) {
        weather.tableEnvironmentHost = settings.weatherEnvironmentHost;
        weather.consumerKey = settings.weatherConsumerKey;
    } else if (weather.backend == Backend::OpenMeteo) {
        weather.apiKey = settings.weatherApiKey;
        // Must follow the key's assignment, as the key picks between the two built-in endpoints.
        // An endpoint from the settings is kept either way.
        if (weather.endpointBase.empty())
            weather.endpointBase = weather.apiKey.empty() ? kOpenMeteoEndpoint : kOpenMeteoCustomerEndpoint;
    }
    return weather;
}
