#pragma once

#include <chrono>
#include <string>

// Where the weather service is and how long to wait for it. None of these
// values is built in: the application fills them from its settings or its
// command line, and they are never logged.
struct WeatherServiceConfig {
    // Scheme and host, optionally with a port: "http://host" (the service's
    // documented form) or "https://host". Empty: no service configured.
    std::string endpointBase;
    // The host of the table collection named by the query's environment
    // identifier "store://<host>/alltableswithkeys".
    std::string tableEnvironmentHost;
    std::string consumerKey;
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(10);
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
};
