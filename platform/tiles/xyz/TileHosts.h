#pragma once

#include "platform/RunLoop.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace platform {

// What the process knows of each tile server host, shared by every source:
// the requests in flight (past the limit a request waits its turn), how
// long the host is left alone after failing, and what has been said of it
// in the log. Any thread.
class TileHosts {
public:
    using TimePoint = RunLoop::TimePoint;

    static constexpr std::size_t kPerHost = 2;
    // The back-off doubles with each failure in a row, from the first to
    // the longest.
    static constexpr std::chrono::milliseconds kFirstBackOff = std::chrono::seconds(5);
    static constexpr std::chrono::milliseconds kLongestBackOff = std::chrono::minutes(5);

    // Runs `start` now or once a slot of `host` is free; `start` must call
    // finished(host) exactly once when its request is over.
    void enqueue(const std::string& host, std::function<void()> start);
    void finished(const std::string& host);

    // How long `host` is still left alone at `now`; zero: ask it.
    std::chrono::milliseconds backingOff(const std::string& host, TimePoint now);
    // The host failed at `now`: it is left alone for the next back-off,
    // which is returned. Failures of requests that were in flight together
    // count once.
    std::chrono::milliseconds failed(const std::string& host, TimePoint now);
    // The host answered: the back-off starts again from the first.
    void answered(const std::string& host);

    // True the first time `what` is said of `host`, so it is logged once.
    bool firstTelling(const std::string& host, const std::string& what);

    // The host part of an http(s) URL ("" when it has none).
    static std::string hostOf(const std::string& url);

private:
    struct Host {
        std::size_t inFlight = 0;
        std::deque<std::function<void()>> waiting;
        std::chrono::milliseconds backOff{0};
        TimePoint leftAloneUntil;
        std::set<std::string> told;
    };
    std::mutex mutex_;
    std::map<std::string, Host> hosts_;
};

}  // namespace platform
