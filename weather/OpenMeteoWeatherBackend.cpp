/*
 * Fetches a forecast for a position and hands the caller a record or the reason there is none.
 * request checks the endpoint, looks up a place name and passes it to send, which builds the URL
 * and queues the HTTP request; answerOf then turns the response into the answer. The place travels
 * with the request in its callback, since the forecast names none.
 */
#include "weather/OpenMeteoWeatherBackend.h"

#include "platform/Log.h"
#include "units/PrintfFormat.h"
#include "weather/WeatherQueryUrl.h"

namespace {

// Passed to the HTTP request as the limit on the body it may receive.
constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

// Picks the first non-empty of locality, name and administrative area of the first placemark. If
// there is none, the position becomes the city: "40.71, -74.01" for 40.7128, -74.006, with region
// and country empty.
WeatherPlace placeOf(const std::vector<platform::Placemark>& placemarks, float latitude, float longitude)
{
    if (!placemarks.empty()) {
        const platform::Placemark& place = placemarks.front();
        const std::string& city = !place.locality.empty() ? place.locality
                                  : !place.name.empty()   ? place.name
                                                          : place.administrativeArea;
        if (!city.empty())
            return {city, place.administrativeArea, place.country};
    }
    return {PrintfFormat::fixed(latitude, 2) + ", " + PrintfFormat::fixed(longitude, 2), {}, {}};
}

// The service's words, which the log may show, could quote the request and
// with it the key.
std::string withoutKey(std::string text, const std::string& key)
{
    constexpr std::string_view kStandIn = "(key)";
    // An empty key would match everywhere, so it skips the loop. The search resumes behind the
    // inserted text; otherwise a key that occurs in "(key)" itself would be found again without
    // end.
    for (auto at = key.empty() ? std::string::npos : text.find(key); at != std::string::npos;
         at = text.find(key, at + kStandIn.size()))
        text.replace(at, key.size(), kStandIn);
    return text;
}

// A response that did not complete passes on its own error and whether the device was offline. A
// completed one is judged by its body alone.
WeatherBackend::Answer answerOf(const platform::HttpResponse& response, const WeatherPlace& place,
                                const std::string& key)
{
    if (!response.completed)
        return {nullptr, response.error, response.errorKind == platform::HttpErrorKind::Offline};
    std::string error;
    // The key is removed before parsing, so neither the error text nor the record can carry it on
    // from the body.
    std::optional<OpenMeteoReport> report = openMeteoReport(withoutKey(response.body, key), place, error);
    if (!report)
        return {nullptr, error};
    if (!report->unusable.empty()) {
        std::string fields;
        for (const std::string& field : report->unusable)
            fields += (fields.empty() ? "" : ", ") + field;
        // Logs the names of the fields only. The record is still delivered, with those texts left
        // empty.
        platform::log("weather answer: missing, not a number, out of range or in an unknown unit: " + fields);
    }
    return {std::make_shared<const HKWeatherObject>(std::move(report->record)), {}};
}

}  // namespace

// The services are held by reference and must outlive this object; the configuration is its own
// copy and does not change.
OpenMeteoWeatherBackend::OpenMeteoWeatherBackend(const platform::Services& services, WeatherServiceConfig config)
    : services_(services), config_(std::move(config)), requests_(services)
{
}

// As the terms of its data (CC BY 4.0) ask.
std::string OpenMeteoWeatherBackend::attribution() const { return "Weather data by Open-Meteo.com"; }

void OpenMeteoWeatherBackend::request(float latitude, float longitude, Done done)
{
    // send dereferences the same check's result without testing it, so this must come first.
    if (!weatherEndpoint(config_.endpointBase)) {
        services_.work().post([done] { done({nullptr, "no weather service endpoint configured"}); });
        return;
    }
    if (!geocoder_)
        geocoder_ = services_.makeReverseGeocoder();
    // A forced refresh while a lookup runs goes without a place name.
    if (geocoder_->isGeocoding()) {
        // An empty list makes placeOf use the position as the name.
        send(latitude, longitude, placeOf({}, latitude, longitude), done);
        return;
    }
    geocoder_->reverseGeocodeLocation(
        latitude, longitude,
        [this, latitude, longitude, done](const std::vector<platform::Placemark>& placemarks,
                                          const std::optional<platform::GeocodeError>&) {
            // The geocoding error is not looked at: a failed lookup without placemarks falls back
            // to the position, and the forecast is still fetched.
            send(latitude, longitude, placeOf(placemarks, latitude, longitude), done);
        });
}

void OpenMeteoWeatherBackend::send(float latitude, float longitude, const WeatherPlace& place, const Done& done)
{
    platform::HttpRequest request;
    request.url = openMeteoUrl(*weatherEndpoint(config_.endpointBase), latitude, longitude, config_.apiKey);
    request.connectTimeout = config_.connectTimeout;
    request.totalTimeout = config_.requestTimeout;
    request.maxBodyBytes = kMaxAnswerBytes;
    // The callback holds copies of the place, the key and done, and does not touch this object.
    requests_.send(std::move(request), [done, place, key = config_.apiKey](platform::HttpResponse response) {
        done(answerOf(response, place, key));
    });
}
