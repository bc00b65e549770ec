#pragma once

#include "platform/Http.h"

#include <atomic>

namespace platform {

// Whether the app may use the network at all. The HTTP fetch of the
// services asks it before every request and sends nothing while it is off,
// so weather, map tiles and the geocoder all stop at one place; screens
// read it to say why they show offline data. Set on the main run loop (the
// services file, --offline, the user's switch); read from any thread.
class NetworkSwitch {
public:
    explicit NetworkSwitch(bool enabled = true) : enabled_(enabled) {}
    NetworkSwitch(const NetworkSwitch&) = delete;
    NetworkSwitch& operator=(const NetworkSwitch&) = delete;

    bool isEnabled() const { return enabled_.load(std::memory_order_relaxed); }
    void setEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }

private:
    std::atomic<bool> enabled_;
};

// `fetch` behind the switch: while it is off, every request is answered
// Offline at once and nothing is sent. `network` outlives the fetch.
HttpFetch switchedFetch(const NetworkSwitch& network, HttpFetch fetch);

}  // namespace platform
