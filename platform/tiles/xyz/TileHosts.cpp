/*
 * Limits how many requests run at once for each host by passing slots around: a start either takes
 * a free slot or queues, and a finished request gives its slot to the first in line or frees it.
 * Callbacks run after the lock is released, so they may call back in here.
 */
#include "platform/tiles/xyz/TileHosts.h"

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
        // The slot changes hands, so `inFlight` stays as it is: with two running and one waiting,
        // an ending request leaves the count at 2.
        next = std::move(h.waiting.front());
        h.waiting.pop_front();
    }
    next();
}

std::string TileHosts::hostOf(const std::string& url)
{
    const auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    const auto start = scheme + 3;
    const auto end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // User information before the last @ is dropped. A port stays, so two ports of one machine
    // have separate limits.
    if (const auto at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    return authority;
}

}  // namespace platform
