/*
 * Builds the query URL and hands out request slots. The URL depends only on its arguments, LANG
 * and the base URL, while the next free slot is shared state that changes under the mutex.
 */
#include "platform/nominatim/NominatimService.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace platform {

namespace {

// Fixed notation with a dot whatever the process locale says.
std::string coordinateText(double degrees)
{
    // Even -180.0000000 takes only 12 characters; a value too long for the buffer gives "0".
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, degrees, std::chars_format::fixed, 7);
    return error == std::errc() ? std::string(buffer, end) : "0";
}

// "de_CH" or "de_CH.UTF-8" becomes "de-CH"; the system's own from LANG.
std::string languageTag(std::string id)
{
    if (id.empty()) {
        const char* lang = std::getenv("LANG");
        id = lang ? lang : "";
    }
    id = id.substr(0, id.find_first_of(".@"));
    // Tested after the cut, so that "C.UTF-8" counts as "C" too.
    if (id.empty() || id == "C" || id == "POSIX") {
        return "en";
    }
    std::replace(id.begin(), id.end(), '_', '-');
    // The tag goes into the URL unescaped, so any other character falls back to English.
    const bool plain = std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
    return plain ? id : "en";
}

}  // namespace

NominatimService::NominatimService(std::string baseUrl, std::string userAgent)
    : baseUrl_(std::move(baseUrl)), userAgent_(std::move(userAgent))
{
    while (!baseUrl_.empty() && baseUrl_.back() == '/') {
        baseUrl_.pop_back();
    }
}

std::string NominatimService::reverseUrl(double latitude, double longitude, const std::string& localeId) const
{
    return baseUrl_ + "/reverse?format=jsonv2&addressdetails=1&lat=" + coordinateText(latitude) +
           "&lon=" + coordinateText(longitude) + "&accept-language=" + languageTag(localeId);
}

RunLoop::Duration NominatimService::reserveRequestSlot(RunLoop::TimePoint now)
{
    // Each call books a slot even if it has to wait: calls at 10.0, 10.2 and 10.4 s get waits of
    // 0, 0.8 and 1.6 s.
    std::lock_guard lock(mutex_);
    const auto slot = nextSlot_ ? std::max(now, *nextSlot_) : now;
    nextSlot_ = slot + kRequestSpacing;
    return slot - now;
}

}  // namespace platform
