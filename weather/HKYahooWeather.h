#pragma once

#include "platform/Services.h"
#include "weather/HKWeatherObject.h"
#include "weather/HKYahooManagerDelegate.h"
#include "weather/WeatherBackend.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

// Fetches the weather at the device's position once an hour and on demand:
// one fix from a location source of its own, one query to the weather
// back-end it is given, and the answer as the latest record,
// also handed to the delegate. While the network is switched off a refresh
// sends nothing and the delegate gets no record; that is logged once.
// Everything but the answer runs on the main run loop; the answer is
// handled on a thread of the services' work queue, unless the client has
// gone or the queue shuts down while the request runs.
//
// The name is the query service's, which it first fronted; it now fronts
// Open-Meteo and the query service alike, whichever back-end the
// application chose.
class HKYahooWeather final : public platform::LocationSourceDelegate {
public:
    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
    };

    // `services` outlive the client.
    HKYahooWeather(const platform::Services& services, std::unique_ptr<WeatherBackend> backend);
    // A delegate call in progress is waited for, so destroy the client once
    // the main loop drops what is posted to it (as at exit), or where no
    // delegate call waits on the destroying thread. A request still running
    // is abandoned.
    ~HKYahooWeather() override;
    HKYahooWeather(const HKYahooWeather&) = delete;
    HKYahooWeather& operator=(const HKYahooWeather&) = delete;

    // (Re)starts the hourly cycle with a refresh at once.
    void start();
    // Stops the cycle and location updates; a request already sent still
    // reaches the delegate.
    void stop();
    // A refresh now, even while a request is outstanding.
    void refreshInfo();
    // The refresh action of the timer (which passes itself) and of refreshInfo.
    void privateStart(std::optional<platform::RunLoop::TimerId> timer = std::nullopt);

    // Sends a query for the position unless one is outstanding. The key is
    // not part of the query: a back-end that needs one holds its own.
    void takeWOEID(float latitude, float longitude, const std::string& yahooAPIKey);
    void getWeather(float latitude, float longitude);
    // The latest record, or none before the first successful answer.
    std::shared_ptr<const HKWeatherObject> getWeather() const;
    // What the screens show with its records: the service's attribution.
    std::string attribution() const;

    void locationUpdated(const platform::LocationFix* fix) override;
    void locationFailed(const platform::LocationError& error) override;

    platform::LocationSource& locationManager() const { return *locationManager_; }
    std::optional<platform::RunLoop::TimerId> timer() const { return timer_; }
    Coordinate coordinate() const { return coordinate_; }
    HKYahooManagerDelegate* delegate() const;
    // Non-owning.
    void setDelegate(HKYahooManagerDelegate* delegate);
    std::optional<std::chrono::system_clock::time_point> lastUpdatedDate() const;
    std::shared_ptr<const HKWeatherObject> weatherObject() const { return getWeather(); }
    bool loadingWeather() const;

private:
    struct State;
    const platform::Services& services_;

    std::unique_ptr<platform::LocationSource> locationManager_;
    std::optional<platform::RunLoop::TimerId> timer_;
    Coordinate coordinate_;
    // Shared with the requests in flight, which may outlive the client.
    std::shared_ptr<State> state_;
    // Cancels its requests when it goes.
    std::unique_ptr<WeatherBackend> backend_;
};
