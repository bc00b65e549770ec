#pragma once

#include "platform/HttpJobs.h"
#include "platform/ReverseGeocoder.h"
#include "weather/OpenMeteoAnswer.h"
#include "weather/WeatherBackend.h"
#include "weather/WeatherServiceConfig.h"

#include <memory>

// Open-Meteo's forecast API (free for non-commercial use, or a customer's
// with its API key; its data under CC BY 4.0). Its answers name no place, so
// each request first asks a reverse geocoder of its own for one; without an
// answer the place is the position itself. The key goes in the request's
// URL only: no answer's error text holds it.
class OpenMeteoWeatherBackend final : public WeatherBackend {
public:
    // `config.endpointBase` is the service's "scheme://host[:port]".
    OpenMeteoWeatherBackend(const platform::Services& services, WeatherServiceConfig config);

    void request(float latitude, float longitude, Done done) override;
    std::string attribution() const override;

private:
    void send(float latitude, float longitude, const WeatherPlace& place, const Done& done);

    const platform::Services& services_;
    const WeatherServiceConfig config_;
    // Made at the first request; its answers end with it.
    std::unique_ptr<platform::ReverseGeocoder> geocoder_;
    platform::HttpJobs requests_;
};
