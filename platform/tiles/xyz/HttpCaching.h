#pragma once

#include "platform/Http.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What an answer's caching headers let a private cache do with it.
struct Freshness {
    static constexpr std::chrono::seconds kMaxLifetime = std::chrono::hours(24 * 365);

    bool mayStore = true;  // no "no-store"
    // How long the answer stays fresh; none: the headers do not say.
    std::optional<std::chrono::seconds> lifetime;
    std::string etag;  // empty: none, or one that cannot be sent back
};

// The headers an answer must keep for freshnessOf.
inline const std::vector<std::string> kCachingHeaders = {"ETag", "Cache-Control", "Expires"};

// Read as RFC 9111 has a private cache read them: Cache-Control's
// "no-store", "no-cache" (fresh for no time) and "max-age", else Expires
// against `now`. A max-age that is no number and an Expires that is no date
// count as stale; lifetimes are bounded by kMaxLifetime.
Freshness freshnessOf(const HttpResponse& response, std::chrono::system_clock::time_point now);

// An IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT"); none for anything else.
// Whole seconds, as years past the system clock's range still fit.
std::optional<std::chrono::sys_seconds> parseHttpDate(std::string_view text);

}  // namespace platform
