/*
 * Checks the reading of forecast answers and the building of the request address as plain
 * functions, with no client, server or thread. A body becomes a report holding a weather record
 * and a list of fields that gave nothing, or no report and an error text. The difference matters
 * to callers: a single bad field leaves a gap in a report, while a body that is no JSON object, or
 * a refusal by the service, gives none.
 */
#include "weather/OpenMeteoAnswer.h"

#include "tests/support/FileText.h"

#include <gtest/gtest.h>

namespace {

std::string answer(const std::string& name)
{
    return testsupport::readText(testsupport::fixturePath("openmeteo", name));
}

// The place name is handed in and not read from the answer, so the Fairbanks fixture below also
// reports Zurich.
const WeatherPlace kZurich{"Zurich", "Zurich", "Switzerland"};

}  // namespace

TEST(OpenMeteoAnswerTest, AnswersReadIntoTheQueryServicesTextsAndUnits)
{
    struct Case {
        const char* file;
        const char* description;
    };
    // Whole descriptions are compared, so a changed unit, rounding or order of fields shows up.
    // The report time is in GMT while the forecast day and sunrise are local, which is how the
    // second case has Tuesday above and Monday in its forecast. In the mild case the wind chill is
    // simply the temperature, 72; in the cold one it is -25 at -6 degrees.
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
        ASSERT_TRUE(report) << c.file << ": " << error;
        EXPECT_EQ(report->record.description(), c.description) << c.file;
        // An empty list means that no field was missing or rejected; a description with a blank
        // could otherwise pass unnoticed once copied into the expectation.
        EXPECT_TRUE(report->unusable.empty()) << c.file;
        EXPECT_FALSE(report->record.isEmpty());
    }
}

TEST(OpenMeteoAnswerTest, FieldsThatGiveNothingAreNamedAndLeftEmpty)
{
    std::string error;
    const auto report = openMeteoReport(answer("forecast-bad-fields.json"), kZurich, error);
    ASSERT_TRUE(report) << error;
    // The order counts as well: current fields first, then hourly, then daily. The names are the
    // service's own, so values worked out from them, such as the wind chill, are blank without
    // being listed.
    const std::vector<std::string> unusable = {"current.temperature_2m", "current.wind_speed_10m",
                                               "current.relative_humidity_2m", "current.pressure_msl",
                                               "hourly.pressure_msl", "daily.weather_code", "daily.sunrise"};
    EXPECT_EQ(report->unusable, unusable);
    const HKWeatherObject& r = report->record;
    // The record counts as empty although some texts are filled in, as the last three checks show.
    // Being empty is thus not the same as having no text at all.
    EXPECT_TRUE(r.isEmpty());
    // The addresses can be taken because the accessors return references into the record, which
    // lives as long as the report.
    for (const auto* empty : {&r.conditionTemp(), &r.windSpeed(), &r.windChill(), &r.atmosphereHumidity(),
                              &r.atmospherePressure(), &r.atmosphereRising(), &r.forecastText(),
                              &r.astronomySunrise()})
        EXPECT_EQ(*empty, "");
    // Fields next to a bad one keep their values: the direction survives the lost wind speed, and
    // the sunset survives the lost sunrise.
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
    // A refusal passes on the service's reason, or says that none was given. The other bodies
    // share one message, whether they are HTML, an array, nothing or cut short. The last, 100000
    // opening brackets, has to be turned down without the nesting exhausting the stack.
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
        // Cut to 40 characters so that a failure does not print the long body.
        EXPECT_FALSE(openMeteoReport(c.body, kZurich, error)) << c.body.substr(0, 40);
        EXPECT_EQ(error, c.error);
    }
    // Another object, or a time the reader cannot place, is a forecast that gives nothing.
    for (const char* body : {R"({"hello": 1})", R"({"utc_offset_seconds": 0, "current": {"time": "22.07.2024 14:15"}})",
                             R"({"utc_offset_seconds": 99999, "current": {"time": "2024-07-22T14:15"}})",
                             R"({"utc_offset_seconds": 0, "current": {"time": "2024-02-30T14:15"}})"}) {
        // An offset of 99999 seconds is more than 27 hours, and February has no 30th day. Such
        // times leave the date blank instead of being carried over into a neighbouring day, and
        // the report itself still exists.
        std::string error;
        const auto report = openMeteoReport(body, kZurich, error);
        ASSERT_TRUE(report) << body;
        EXPECT_EQ(report->record.rootLastBuildDate(), "") << body;
        EXPECT_TRUE(report->record.isEmpty());
    }
}

TEST(OpenMeteoAnswerTest, RequestAsksForTheQueryServicesUnitsAtTheRoundedPosition)
{
    // Both coordinates are rounded to two decimals, 47.3769 to 47.38 and -8.5417 to -8.54, with
    // the sign kept. The units asked for are those the records above state, F and mph.
    EXPECT_EQ(openMeteoUrl("http://127.0.0.1:8080", 47.3769f, -8.5417f),
              "http://127.0.0.1:8080/v1/forecast?latitude=47.38&longitude=-8.54"
              "&current=temperature_2m,relative_humidity_2m,is_day,weather_code,pressure_msl,wind_speed_10m,"
              "wind_direction_10m,visibility&hourly=pressure_msl&past_hours=3&forecast_hours=1"
              "&daily=weather_code,temperature_2m_max,temperature_2m_min,sunrise,sunset"
              "&temperature_unit=fahrenheit&wind_speed_unit=mph&timezone=auto&forecast_days=1");
}
