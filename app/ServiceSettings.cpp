#include "app/ServiceSettings.h"

#include "platform/AppDirectories.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <fstream>

namespace {

constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

std::string text(const nlohmann::json& document, const char* section, const char* key)
{
    const auto part = document.find(section);
    if (part == document.end() || !part->is_object())
        return {};
    const auto value = part->find(key);
    return value != part->end() && value->is_string() ? value->get<std::string>() : std::string();
}

bool readableByOthers(const std::filesystem::path& file)
{
    struct stat status {};
    return ::stat(file.c_str(), &status) != 0 || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

}  // namespace

std::filesystem::path serviceSettingsFile(const std::filesystem::path& config)
{
    return config / platform::kApplicationName / "services.json";
}

ServiceSettings loadServiceSettings(const std::filesystem::path& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return {};
    std::ifstream in(file);
    const nlohmann::json document =
        size <= kMaxFileBytes ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (!document.is_object()) {
        platform::log("ServiceSettings: " + file.string() + " is not a settings file; services stay unset");
        return {};
    }
    ServiceSettings settings;
    settings.weatherEndpoint = text(document, "weather", "endpoint");
    settings.weatherEnvironmentHost = text(document, "weather", "environmentHost");
    settings.geocoderUrl = text(document, "geocoder", "url");
    std::string key = text(document, "weather", "consumerKey");
    if (!key.empty() && readableByOthers(file)) {
        platform::log("ServiceSettings: " + file.string()
                      + " can be read by others; its consumer key is ignored (chmod 600 it)");
        key.clear();
    }
    settings.weatherConsumerKey = std::move(key);
    return settings;
}
