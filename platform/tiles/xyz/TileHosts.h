#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace platform {

// The requests in flight to each tile server host, shared by every source
// of the process: past the limit a request waits its turn. Any thread.
class TileHosts {
public:
    static constexpr std::size_t kPerHost = 2;

    // Runs `start` now or once a slot of `host` is free; `start` must call
    // finished(host) exactly once when its request is over.
    void enqueue(const std::string& host, std::function<void()> start);
    void finished(const std::string& host);

    // The host part of an http(s) URL ("" when it has none).
    static std::string hostOf(const std::string& url);

private:
    struct Host {
        std::size_t inFlight = 0;
        std::deque<std::function<void()>> waiting;
    };
    std::mutex mutex_;
    std::map<std::string, Host> hosts_;
};

}  // namespace platform
