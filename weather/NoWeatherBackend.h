#pragma once

#include "weather/WeatherBackend.h"

// No weather service: every request fails, on a worker as any answer
// comes, and nothing is sent.
class NoWeatherBackend final : public WeatherBackend {
public:
    // `services` outlive the back-end.
    explicit NoWeatherBackend(const platform::Services& services) : services_(services) {}

    void request(float latitude, float longitude, Done done) override;
    std::string attribution() const override { return {}; }

private:
    const platform::Services& services_;
};
