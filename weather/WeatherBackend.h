#pragma once

#include "platform/Services.h"
#include "weather/HKWeatherObject.h"

#include <functional>
#include <memory>
#include <string>

// One weather service as the weather client uses it: a request for a
// position, answered with a record or with why there is none.
class WeatherBackend {
public:
    struct Answer {
        std::shared_ptr<const HKWeatherObject> record;  // none: the request failed
        std::string error;                              // why, in words for the log
        bool offline = false;                           // nothing was sent: the network is switched off
    };
    using Done = std::function<void(Answer)>;

    virtual ~WeatherBackend() = default;

    // Called on the main run loop. `done` runs once, on a worker thread of
    // the services' work queue, unless the backend is destroyed or the queue
    // shuts down first; it keeps alive what it uses.
    virtual void request(float latitude, float longitude, Done done) = 0;
    // What the screens show while the service is the source; empty where
    // it asks for nothing.
    virtual std::string attribution() const = 0;
};

// Each call makes a new back-end.
using WeatherBackendFactory = std::function<std::unique_ptr<WeatherBackend>()>;
