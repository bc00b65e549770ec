/*
 * Keeps built date formatters in one map and hands them out as shared pointers. One mutex covers
 * lookup, building and insertion, so threads asking for the same key at once build it only once,
 * while others wait.
 */
#include "units/DateFormatterCache.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace {

std::mutex cacheMutex;
std::unordered_map<std::string, std::shared_ptr<const DateFormatter>> cache;

std::string keyOf(std::string_view pattern, std::string_view localeId, std::string_view timeZoneId)
{
    std::string key;
    key.reserve(pattern.size() + localeId.size() + timeZoneId.size() + 2);
    // The zero bytes mark where each part ends; without them "ab" with "c" and "a" with "bc" would
    // share a key.
    key.append(localeId).append(1, '\0').append(timeZoneId).append(1, '\0').append(pattern);
    return key;
}

}  // namespace

std::shared_ptr<const DateFormatter> DateFormatterCache::formatter(std::string_view pattern, std::string_view localeId,
                                                                   std::string_view timeZoneId)
{
    std::string key = keyOf(pattern, localeId, timeZoneId);
    std::lock_guard lock(cacheMutex);
    if (auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    // Only outside input (arbitrary patterns) can fill it; the app's own few
    // patterns come back at once after a clear.
    if (cache.size() >= capacity) {
        // This drops only the map's own references. It runs before the insertion, so the map never
        // holds more than `capacity` entries.
        cache.clear();
    }
    auto formatter =
        std::make_shared<const DateFormatter>(std::string(pattern), std::string(localeId), std::string(timeZoneId));
    cache.emplace(std::move(key), formatter);
    return formatter;
}
