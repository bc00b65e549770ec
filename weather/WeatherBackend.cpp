#include "weather/WeatherBackend.h"

#include "weather/OpenMeteoWeatherBackend.h"
#include "weather/YahooWeatherBackend.h"

namespace {

class NoWeatherBackend final : public WeatherBackend {
public:
    explicit NoWeatherBackend(const platform::Services& services) : services_(services) {}

    void request(float, float, Done done) override
    {
        // Posted so that `done` runs on the work queue, as with a real service, and not inside the
        // caller's request.
        services_.work().post([done] { done({nullptr, "no weather service configured"}); });
    }
    std::string attribution() const override { return {}; }

private:
    const platform::Services& services_;
};

}  // namespace

std::unique_ptr<WeatherBackend> makeWeatherBackend(const platform::Services& services, const WeatherServiceConfig& config)
{
    switch (config.backend) {
    case WeatherServiceConfig::Backend::Yahoo:
        return std::make_unique<YahooWeatherBackend>(services, config);
    case WeatherServiceConfig::Backend::OpenMeteo:
        return std::make_unique<OpenMeteoWeatherBackend>(services, config);
    case WeatherServiceConfig::Backend::None:
        break;
    }
    // Also reached by a value outside the enumeration, so the result is never null.
    return std::make_unique<NoWeatherBackend>(services);
}
