#pragma once

#include "platform/RunLoop.h"
#include "platform/UserAgent.h"

#include <mutex>
#include <optional>
#include <string>

namespace platform {

// A Nominatim-compatible reverse geocoding service and its usage rules: an
// identifying User-Agent and at most one request per second, shared by every
// geocoder that uses it.
class NominatimService {
public:
    static constexpr RunLoop::Duration kRequestSpacing = std::chrono::seconds(1);

    // `baseUrl` is the service's root, e.g. "https://nominatim.example.org"
    // (a path is kept); there is no built-in service.
    explicit NominatimService(std::string baseUrl, std::string userAgent = kUserAgent);

    bool isConfigured() const { return !baseUrl_.empty(); }
    const std::string& userAgent() const { return userAgent_; }

    // The reverse query of a coordinate, in the language of the ICU locale
    // `localeId` ("de_CH"; empty: the system's, from LANG).
    std::string reverseUrl(double latitude, double longitude, const std::string& localeId) const;

    // Books the next request slot on the main run loop's clock, which reads
    // `now`, and returns how long the caller must wait before sending.
    RunLoop::Duration reserveRequestSlot(RunLoop::TimePoint now);

private:
    std::string baseUrl_;
    std::string userAgent_;
    std::mutex mutex_;
    std::optional<RunLoop::TimePoint> nextSlot_;
};

}  // namespace platform
