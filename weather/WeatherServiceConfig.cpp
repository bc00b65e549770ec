/*
 * Keeps one process-wide configuration behind a mutex; readers get a copy, so a later replacement
 * leaves settings already fetched unchanged.
 */
#include "weather/WeatherServiceConfig.h"

#include <mutex>

namespace {

std::mutex configMutex;
WeatherServiceConfig installedConfig;

}  // namespace

WeatherServiceConfig WeatherServiceConfig::current()
{
    std::lock_guard lock(configMutex);
    return installedConfig;
}

void WeatherServiceConfig::setCurrent(WeatherServiceConfig config)
{
    std::lock_guard lock(configMutex);
    installedConfig = std::move(config);
}
