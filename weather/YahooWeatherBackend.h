#pragma once

#include "platform/HttpJobs.h"
#include "weather/WeatherBackend.h"
#include "weather/WeatherServiceConfig.h"

// The query service of the weather client's own design: an XML answer to
// a query naming the position, read into a record whatever its shape.
class YahooWeatherBackend final : public WeatherBackend {
public:
    YahooWeatherBackend(const platform::Services& services, WeatherServiceConfig config);

    void request(float latitude, float longitude, Done done) override;
    std::string attribution() const override { return {}; }

private:
    const platform::Services& services_;
    const WeatherServiceConfig config_;
    platform::HttpJobs requests_;
};
