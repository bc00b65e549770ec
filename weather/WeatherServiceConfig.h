#pragma once

#include <chrono>
#include <string>

// Which weather service answers, where it is and how long to wait for it.
// None of these values is built in: the application fills them from its
// settings or its command line, and they are never logged.
struct WeatherServiceConfig {
    enum class Backend {
        Yahoo,      // the query service: XML answers to a query of the position
        OpenMeteo,  // Open-Meteo's forecast API: JSON, a key optional
        None,       // no service: every refresh fails
    };
    Backend backend = Backend::Yahoo;
    // Scheme and host, optionally with a port: "http://host" (the service's
    // documented form) or "https://host". Empty: no service configured.
    std::string endpointBase;
    // The query service only: the host of the table collection named by
    // the query's environment identifier "store://<host>/alltableswithkeys",
    // and its consumer key.
    std::string tableEnvironmentHost;
    std::string consumerKey;
    // Open-Meteo only: a customer's API key, sent as the request's "apikey"
    // (letters, digits, '-', '_' and '.': it goes into the URL unescaped).
    // Empty: the free API.
    std::string apiKey;
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(10);
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
};
