#pragma once

#include "core/AccuracyFilter.h"
#include "platform/Services.h"
#include "weather/WeatherBackend.h"

#include <memory>

// What a service hub is made of, chosen by the application: the platform's
// services (which outlive every hub), the maker of its weather client's
// back-end, called once per hub, and the accuracy filter its provider
// shares with the hubs whose fixes warm up together.
struct HubParts {
    const platform::Services& services;
    WeatherBackendFactory weatherBackends;
    std::shared_ptr<AccuracyFilter> accuracyFilter = std::make_shared<AccuracyFilter>();
};
