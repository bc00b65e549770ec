/*
 * Checks how the text of a forecast answer becomes a weather record, and how the address of a
 * forecast request is put together. openMeteoReport takes an answer, from a fixture or built in
 * the test, and a place; it gives a record with a list of unusable fields, or nothing and a reason
 * in the error string. The tests keep these outcomes apart: good values become texts, bad fields
 * are named and left empty, and a body that is no forecast is refused as a whole. openMeteoUrl is
 * compared as plain text, down to the order of its parameters.
 */
#include "tests/support/FileText.h"
#include "weather/OpenMeteoAnswer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

namespace {

std::string answer(const std::string& name)
{
    return testsupport::readText(testsupport::fixturePath("openmeteo", name));
}

// Handed to the reader with each body, the Fairbanks one too. That case still expects Zurich in
// its location lines, which shows that the names come from this argument and not from the answer.
const WeatherPlace kZurich{"Zurich", "Zurich", "Switzerland"};

}  // namespace

TEST(OpenMeteoAnswerTest, AnswersReadIntoTheQueryServicesTextsAndUnits)
{
    // The whole record is compared as one text, so a field that changes, goes missing or moves to
    // another line fails the case.
    struct Case {
        const char* file;
        const char* description;
    };
    const Case cases[] = {
        {"forecast-zurich-summer.json",
         "rootLastBuildDate = Mon, 22 Jul 2024 12:15 PM GMT\n"
         "locationCity = Zurich\nlocationRegion = Zurich\nlocationCountry = Switzerland\n"
         "unitsTemperature = F\nunitsDistance = mi\nunitsPresure = mb\nunitsSpeed = mph\n"
         "windChill = 72\nwindDirection = 150\nwindSpeed = 11\n"
         "atmosphereHumidity = 72\natmosphereVisibility = 15.0\natmospherePressure = 1013.4\natmosphereRising = 1\n"
         "astronomySunrise = 5:54 am\nastronomySunset = 9:10 pm\n"
         "forecastDay = Mon\nforecastDate = 22 Jul 2024\nforecastLow = 61\nforecastHigh = 77\n"
         "forecastText = Thunderstorms\nforecastCode = 4\n"
         "conditionText = Scattered Showers\nconditionCode = 39\nconditionTemp = 72\n"
         "conditionDate = Mon, 22 Jul 2024 12:15 PM GMT"},
        // West of Greenwich the report's GMT time is the next morning; the
        // wind chill applies below 50 °F; half degrees round away from zero.
        {"forecast-fairbanks-winter-night.json",
         "rootLastBuildDate = Tue, 16 Jan 2024 08:45 AM GMT\n"
         "locationCity = Zurich\nlocationRegion = Zurich\nlocationCountry = Switzerland\n"
         "unitsTemperature = F\nunitsDistance = mi\nunitsPresure = mb\nunitsSpeed = mph\n"
         "windChill = -25\nwindDirection = 5\nwindSpeed = 12\n"
         "atmosphereHumidity = 68\natmosphereVisibility = 30.0\natmospherePressure = 1031.2\natmosphereRising = 2\n"
         "astronomySunrise = 10:50 am\nastronomySunset = 3:40 pm\n"
         "forecastDay = Mon\nforecastDate = 15 Jan 2024\nforecastLow = -15\nforecastHigh = 2\n"
         "forecastText = Light Snow\nforecastCode = 14\n"
         "conditionText = Clear\nconditionCode = 31\nconditionTemp = -6\n"
         "conditionDate = Tue, 16 Jan 2024 08:45 AM GMT"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto report = openMeteoReport(answer(c.file), kZurich, error);
        // The lines below dereference the report, so a refused answer has to end the test here,
        // with the reader's reason in the message.
        ASSERT_TRUE(report) << c.file << ": " << error;
        EXPECT_EQ(report->record.description(), c.description) << c.file;
        EXPECT_TRUE(report->unusable.empty()) << c.file;
        EXPECT_FALSE(report->record.isEmpty());
    }
    // The same afternoon in the service's own default units (°C, km/h) and
    // visibility in feet reads into the same record.
    std::string error;
    // Only equal if conversion comes before rounding: 22.4 °C is 72.32 °F and reads as 72, while a
    // value rounded to 22 °C first would give 71.6 °F.
    const auto metric = openMeteoReport(answer("forecast-zurich-summer-metric.json"), kZurich, error);
    ASSERT_TRUE(metric) << error;
    EXPECT_EQ(metric->record.description(), cases[0].description);
}

// Each number is read in the unit the answer states for it; a unit not
// known here makes its field unusable, whatever was asked for.
TEST(OpenMeteoAnswerTest, NumbersAreConvertedFromTheUnitsTheAnswerStates)
{
    using Property = const HKWeatherObject::Text& (HKWeatherObject::*)() const;
    struct Case {
        const char* section;
        const char* key;
        const char* unit;  // nullptr: the units section does not name it
        double value;
        Property property;
        const char* expected;  // "": the field is unusable
    };
    // Worked rows: 10 m/s is 22.37 mph and gives 22, 10 kn is 11.51 mph and gives 12, 26400 ft is
    // 5 miles of 5280 ft, and 37 °C is 98.6 °F and gives 99. Units are matched to the letter, so
    // KM/H is unknown where km/h is read. 1013.25 hPa lies exactly between two tenths and is
    // expected as 1013.2, not rounded up.
    const Case cases[] = {
        {"current", "temperature_2m", "°F", 72.3, &HKWeatherObject::conditionTemp, "72"},
        {"current", "temperature_2m", "°C", -40, &HKWeatherObject::conditionTemp, "-40"},
        {"current", "temperature_2m", "°C", 22.4, &HKWeatherObject::conditionTemp, "72"},
        {"current", "temperature_2m", "K", 295, &HKWeatherObject::conditionTemp, ""},
        {"current", "temperature_2m", nullptr, 72, &HKWeatherObject::conditionTemp, ""},
        {"current", "temperature_2m", "°C", 50, &HKWeatherObject::conditionTemp, "122"},
        // The range holds in the record's unit: 150 °C is 302 °F.
        {"current", "temperature_2m", "°C", 150, &HKWeatherObject::conditionTemp, ""},
        {"current", "wind_speed_10m", "mp/h", 10, &HKWeatherObject::windSpeed, "10"},
        {"current", "wind_speed_10m", "km/h", 16.09344, &HKWeatherObject::windSpeed, "10"},
        {"current", "wind_speed_10m", "m/s", 10, &HKWeatherObject::windSpeed, "22"},
        {"current", "wind_speed_10m", "kn", 10, &HKWeatherObject::windSpeed, "12"},
        {"current", "wind_speed_10m", "KM/H", 10, &HKWeatherObject::windSpeed, ""},
        {"current", "pressure_msl", "hPa", 1013.25, &HKWeatherObject::atmospherePressure, "1013.2"},
        {"current", "pressure_msl", "inHg", 29.92, &HKWeatherObject::atmospherePressure, ""},
        {"current", "visibility", "m", 16093.44, &HKWeatherObject::atmosphereVisibility, "10.0"},
        {"current", "visibility", "ft", 26400, &HKWeatherObject::atmosphereVisibility, "5.0"},
        {"current", "visibility", "km", 8.04672, &HKWeatherObject::atmosphereVisibility, "5.0"},
        {"current", "visibility", "mi", 5, &HKWeatherObject::atmosphereVisibility, ""},
        {"current", "relative_humidity_2m", "%", 55, &HKWeatherObject::atmosphereHumidity, "55"},
        {"current", "relative_humidity_2m", "", 55, &HKWeatherObject::atmosphereHumidity, ""},
        {"current", "wind_direction_10m", "°", 200, &HKWeatherObject::windDirection, "200"},
        {"current", "wind_direction_10m", "rad", 2, &HKWeatherObject::windDirection, ""},
        {"daily", "temperature_2m_min", "°C", 0, &HKWeatherObject::forecastLow, "32"},
        {"daily", "temperature_2m_max", "°C", 37, &HKWeatherObject::forecastHigh, "99"},
        {"daily", "temperature_2m_max", "°R", 37, &HKWeatherObject::forecastHigh, ""},
    };
    for (const Case& c : cases) {
        const std::string at = std::string(c.section) + "." + c.key + " in " + (c.unit ? c.unit : "(none)");
        nlohmann::json body;
        body["utc_offset_seconds"] = 0;
        const bool daily = std::string(c.section) == "daily";
        // A daily value is a list with one entry per day, here a single day; a current value
        // stands bare.
        body[c.section][c.key] = daily ? nlohmann::json::array({c.value}) : nlohmann::json(c.value);
        // The units section is there even when the row has no unit, so that row tests a section
        // that lacks the key, not an answer that lacks the section.
        body[std::string(c.section) + "_units"] = nlohmann::json::object();
        if (c.unit)
            body[std::string(c.section) + "_units"][c.key] = c.unit;
        std::string error;
        const auto report = openMeteoReport(body.dump(), kZurich, error);
        ASSERT_TRUE(report) << at;
        // A field without a usable value must hold an empty text, not a null one: null would show
        // as (null) and fail against the empty expected text.
        EXPECT_EQ(((report->record).*(c.property))().value_or("(null)"), c.expected) << at;
        // The body carries one value only, so the list is searched for that field instead of being
        // compared whole; what it says of other fields does not matter here.
        const auto& unusable = report->unusable;
        const bool named =
            std::find(unusable.begin(), unusable.end(), std::string(c.section) + "." + c.key) != unusable.end();
        // Holds both ways: a field expected empty must be on the list, and a field that was read
        // must not be.
        EXPECT_EQ(named, *c.expected == '\0') << at;
    }
    // Times in another unit than local ISO 8601 are unusable too.
    std::string error;
    // The times themselves are well formed, so only the stated unit can be the reason that they
    // are not taken.
    const auto unixTimes = openMeteoReport(
        R"({"utc_offset_seconds": 0, "current_units": {"time": "unixtime"}, "current": {"time": "2024-07-22T14:15"},
            "daily_units": {"sunrise": "unixtime"}, "daily": {"sunrise": ["2024-07-22T05:54"]}})",
        kZurich, error);
    ASSERT_TRUE(unixTimes) << error;
    EXPECT_EQ(unixTimes->record.rootLastBuildDate(), "");
    EXPECT_EQ(unixTimes->record.astronomySunrise(), "");
}

TEST(OpenMeteoAnswerTest, FieldsThatGiveNothingAreNamedAndLeftEmpty)
{
    std::string error;
    const auto report = openMeteoReport(answer("forecast-bad-fields.json"), kZurich, error);
    ASSERT_TRUE(report) << error;
    // Compared as a vector, so the order counts as well: current fields first, then hourly, then
    // daily.
    const std::vector<std::string> unusable = {
        "current.temperature_2m", "current.wind_speed_10m", "current.relative_humidity_2m",
        "current.pressure_msl",   "hourly.pressure_msl",    "daily.weather_code",
        "daily.sunrise"};
    EXPECT_EQ(report->unusable, unusable);
    const HKWeatherObject& r = report->record;
    // isEmpty() is true although wind direction, condition text and sunset are filled, as checked
    // below. It does not mean that every field is blank.
    EXPECT_TRUE(r.isEmpty());
    // Wind chill and the pressure's trend are empty too without an entry of their own in the list:
    // what they would be worked out from is unusable.
    for (const auto* empty : {&r.conditionTemp(), &r.windSpeed(), &r.windChill(), &r.atmosphereHumidity(),
                              &r.atmospherePressure(), &r.atmosphereRising(), &r.forecastText(), &r.astronomySunrise()})
        EXPECT_EQ(*empty, "");
    EXPECT_EQ(r.windDirection(), "150");
    EXPECT_EQ(r.conditionText(), "Cloudy");
    EXPECT_EQ(r.astronomySunset(), "9:10 pm");
}

TEST(OpenMeteoAnswerTest, WhatIsNoForecastSaysWhy)
{
    struct Case {
        std::string body;
        const char* error;
    };
    // The refusals come first, with and without a reason given. The rest is not a JSON object: a
    // web page, an array, nothing, an object cut short, and 100000 open brackets, which must come
    // back as an ordinary error however deep the nesting.
    const Case cases[] = {
        {answer("forecast-error.json"),
         "the service refused the request: Latitude must be in range of -90 to 90??. Given: 95.0."},
        {R"({"error": true})", "the service refused the request: no reason given"},
        {"<html>Bad Gateway</html>", "answer is not a JSON object"},
        {"[1, 2]", "answer is not a JSON object"},
        {"", "answer is not a JSON object"},
        {R"({"current": {"time": )", "answer is not a JSON object"},
        {std::string(100000, '['), "answer is not a JSON object"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Only the first 40 characters go into the message, or the row of brackets would fill the
        // output.
        EXPECT_FALSE(openMeteoReport(c.body, kZurich, error)) << c.body.substr(0, 40);
        EXPECT_EQ(error, c.error);
    }
    // Another object, or a time the reader cannot place, is a forecast that gives nothing.
    for (const char* body : {R"({"hello": 1})", R"({"utc_offset_seconds": 0, "current": {"time": "22.07.2024 14:15"}})",
                             R"({"utc_offset_seconds": 99999, "current": {"time": "2024-07-22T14:15"}})",
                             R"({"utc_offset_seconds": 0, "current": {"time": "2024-02-30T14:15"}})"}) {
        std::string error;
        const auto report = openMeteoReport(body, kZurich, error);
        // These bodies are JSON objects, so they are accepted. The times fail for different
        // reasons: a date in another notation, an offset of more than 27 hours, and a 30th of
        // February, which has the right form but is no day.
        ASSERT_TRUE(report) << body;
        EXPECT_EQ(report->record.rootLastBuildDate(), "") << body;
        EXPECT_TRUE(report->record.isEmpty());
    }
}

TEST(OpenMeteoAnswerTest, RequestAsksForTheQueryServicesUnitsAtTheRoundedPosition)
{
    // An empty key must leave out the apikey parameter altogether; the comparison of the whole
    // address would show a stray one at its end.
    EXPECT_EQ(openMeteoUrl("http://127.0.0.1:8080", 47.3769f, -8.5417f, ""),
              "http://127.0.0.1:8080/v1/forecast?latitude=47.38&longitude=-8.54"
              "&current=temperature_2m,relative_humidity_2m,is_day,weather_code,pressure_msl,wind_speed_10m,"
              "wind_direction_10m,visibility&hourly=pressure_msl&past_hours=3&forecast_hours=1"
              "&daily=weather_code,temperature_2m_max,temperature_2m_min,sunrise,sunset"
              "&temperature_unit=fahrenheit&wind_speed_unit=mph&timezone=auto&forecast_days=1");
    EXPECT_TRUE(openMeteoUrl("https://customer-api.open-meteo.com", 47.3769f, 8.5417f, "Ab-9_x.Z")
                    .ends_with("&forecast_days=1&apikey=Ab-9_x.Z"));
}

TEST(OpenMeteoAnswerTest, ThePositionSentIsRoundedToAHundredthOfADegree)
{
    // 51.125 and -0.125 are exact in a float, so they are true ties and must go away from zero, to
    // 51.13 and -0.13; rounding ties to even would give 51.12 and -0.12. A longitude of -0.004
    // must lose its minus sign with its digits. The closing & in each text makes sure that no
    // further digit follows.
    const struct {
        float latitude;
        float longitude;
        const char* sent;
    } cases[] = {
        {47.3769f, 8.5417f, "latitude=47.38&longitude=8.54&"},
        {-33.86785f, 151.20732f, "latitude=-33.87&longitude=151.21&"},
        {0.004f, -0.004f, "latitude=0.00&longitude=0.00&"},
        {89.999f, -179.996f, "latitude=90.00&longitude=-180.00&"},
        {51.125f, -0.125f, "latitude=51.13&longitude=-0.13&"},
    };
    for (const auto& c : cases) {
        const std::string url = openMeteoUrl("http://x.test", c.latitude, c.longitude, "");
        // Without a question mark find gives npos, and adding 1 wraps to 0: the comparison then
        // starts at the front of the address and fails, and substr does not throw.
        EXPECT_EQ(url.substr(url.find('?') + 1, std::strlen(c.sent)), c.sent) << c.latitude << ", " << c.longitude;
    }
}
