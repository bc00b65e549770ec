#pragma once

#include "weather/HKWeatherObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a report applies, in words, as the reverse geocoder names it.
struct WeatherPlace {
    std::string city;
    std::string region;
    std::string country;
};

// A forecast answer read into a record in the query service's texts and
// units: °F, mph, miles, millibars, "h:mm am" sunrise and sunset, report
// times in GMT, condition words from the weather code. Numbers are taken in
// the units the answer's "current_units", "hourly_units" and "daily_units"
// name, whatever the request asked for. A field that is missing, not a
// number, out of its range or in a unit not known here leaves its
// properties at the empty text; a record without its time or its
// temperature is empty.
struct OpenMeteoReport {
    HKWeatherObject record;
    // The answer's fields that gave nothing, by their names ("current.time").
    std::vector<std::string> unusable;
};

// The forecast request at `endpoint` ("scheme://host[:port]") for a position,
// sent rounded to 0.01°; a customer's `apiKey` (none: empty) goes as "apikey".
std::string openMeteoUrl(std::string_view endpoint, float latitude, float longitude, std::string_view apiKey);

// None when the body is not a forecast at all (not a JSON object, or the
// service's error object); `error` then says why, briefly.
std::optional<OpenMeteoReport> openMeteoReport(std::string_view body, const WeatherPlace& place, std::string& error);
