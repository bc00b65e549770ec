/*
 * Limits and paces requests per host, with one mutex over a map whose entries appear on first use.
 * A caller asks backingOff, queues its request through enqueue, reports failed or answered, and
 * calls finished to pass its slot on.
 */
#include "platform/tiles/xyz/TileHosts.h"

#include <algorithm>

namespace platform {

void TileHosts::enqueue(const std::string& host, std::function<void()> start)
{
    {
        std::lock_guard lock(mutex_);
        Host& h = hosts_[host];
        if (h.inFlight >= kPerHost) {
            h.waiting.push_back(std::move(start));
            return;
        }
        ++h.inFlight;
    }
    // Run outside the lock: start may call finished at once, which takes the same mutex.
    start();
}

void TileHosts::finished(const std::string& host)
{
    std::function<void()> next;
    {
        std::lock_guard lock(mutex_);
        Host& h = hosts_[host];
        if (h.waiting.empty()) {
            --h.inFlight;
            return;
        }
        // The slot passes straight to the next request, so inFlight stays as it is.
        next = std::move(h.waiting.front());
        h.waiting.pop_front();
    }
    next();
}

std::chrono::milliseconds TileHosts::backingOff(const std::string& host, TimePoint now)
{
    std::lock_guard lock(mutex_);
    const Host& h = hosts_[host];
    // Rounded up, so that a remaining fraction of a millisecond does not read as zero, "ask it".
    return now < h.leftAloneUntil ? std::chrono::ceil<std::chrono::milliseconds>(h.leftAloneUntil - now)
                                  : std::chrono::milliseconds(0);
}

std::chrono::milliseconds TileHosts::failed(const std::string& host, TimePoint now)
{
    std::lock_guard lock(mutex_);
    Host& h = hosts_[host];
    // A failure inside the current back-off returns the time left without doubling it.
    if (now < h.leftAloneUntil)
        return std::chrono::ceil<std::chrono::milliseconds>(h.leftAloneUntil - now);
    // Failures in a row give 5, 10, 20, 40, 80, 160, then 300 s.
    h.backOff = h.backOff.count() == 0 ? kFirstBackOff : std::min(h.backOff * 2, kLongestBackOff);
    h.leftAloneUntil = now + h.backOff;
    return h.backOff;
}

void TileHosts::answered(const std::string& host)
{
    std::lock_guard lock(mutex_);
    Host& h = hosts_[host];
    h.backOff = std::chrono::milliseconds(0);
    h.leftAloneUntil = {};
}

bool TileHosts::firstTelling(const std::string& host, const std::string& what)
{
    std::lock_guard lock(mutex_);
    return hosts_[host].told.insert(what).second;
}

std::string TileHosts::hostOf(const std::string& url)
{
    const auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    const auto start = scheme + 3;
    const auto end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Drops any user and password before the last '@'; a port stays part of the result.
    if (const auto at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    return authority;
}

}  // namespace platform
