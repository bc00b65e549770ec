#pragma once

#include "weather/HKWeatherObject.h"

#include <memory>

// Receives the weather client's reports, on a background thread.
class HKYahooManagerDelegate {
public:
    virtual ~HKYahooManagerDelegate() = default;

    // The new record after a successful answer; none after a failed one.
    virtual void weatherUpdated(std::shared_ptr<const HKWeatherObject> weather) { (void)weather; }
};
