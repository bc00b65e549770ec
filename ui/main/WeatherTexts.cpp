/*
 * Builds the label texts of the weather tab, from a weather record or as fixed texts when there is
 * no report. reportLines fills in what reads alike in both unit systems, then passes the same
 * WeatherLines on to unitLines for the lines that depend on the unit system. A captioned line
 * carries the length of its caption as a number, so a change of a caption's wording needs a change
 * of that number too. No state is kept between calls.
 */
#include "ui/main/WeatherTexts.h"

#include "units/PrintfFormat.h"
#include "units/UnitConverter.h"
#include "weather/RecordNumbers.h"

namespace {

using Text = HKWeatherObject::Text;
using RecordNumbers::doubleValue;
using RecordNumbers::floatValue;
using RecordNumbers::intValue;

const std::string kDegree = "°";

// For values set inside a longer pattern. Lines made of one bare value, such as the city, use an
// empty text instead and go blank when it is missing.
std::string at(const Text& text) { return text.value_or("(null)"); }

WeatherLine plain(const std::string& text) { return {QString::fromStdString(text), 0}; }

// `captionLength` counts from the start of the text and takes in the colon: 5 for "Wind:".
WeatherLine captioned(const std::string& text, int captionLength)
{
    return {QString::fromStdString(text), captionLength};
}

// The value passes through a number, so a missing one cannot show as "(null)" here, unlike with
// at().
std::string celsius(const Text& fahrenheit)
{
    return std::to_string(UnitConverter::fahrenheitToCelcius(intValue(fahrenheit)));
}

// The case is changed on a QString because that handles letters outside ASCII, which a bytewise
// change of UTF-8 would not.
std::string upper(const Text& text) { return QString::fromStdString(text.value_or("")).toUpper().toStdString(); }

// The pattern to write comes first and the one to read last: "6:05 PM", read with "h:mm a", is
// written "18:05".
std::string twentyFourHour(const Text& time)
{
    return UnitConverter::dateWithFormat("H:mm", time.value_or(""), "h:mm a");
}

void unitLines(WeatherLines& lines, const HKWeatherObject& w, bool metric)
{
    const float visibility = floatValue(w.atmosphereVisibility());
    // The record's temperatures, wind speed and visibility are taken as imperial and its pressure
    // as millibars. So this branch converts the first three and prints the pressure as it stands,
    // while the lines after it do the reverse.
    if (metric) {
        lines.temp = plain(celsius(w.conditionTemp()) + kDegree);
        lines.tempType = plain(upper(w.unitsConvertTemperature()));
        lines.low = plain("L " + celsius(w.forecastLow()) + kDegree);
        lines.high = plain("H " + celsius(w.forecastHigh()) + kDegree);
        lines.speed = captioned("Wind: " + PrintfFormat::fixed(UnitConverter::mphToKmh(doubleValue(w.windSpeed())), 1) +
                                    " " + at(w.unitsConvertSpeed()),
                                5);
        lines.pressure = captioned("Pressure: " + at(w.atmospherePressure()) + " mb", 9);
        const double kilometres = UnitConverter::miTokm(visibility);
        lines.visibility = captioned("Visibility: " + PrintfFormat::fixed(kilometres * 100, 0) + "  (" +
                                         PrintfFormat::fixed(kilometres, 2) + " " + at(w.unitsConvertDistance()) + ")",
                                     11);
        lines.sunrise = captioned("Sunrise: " + twentyFourHour(w.astronomySunrise()), 9);
        lines.sunset = captioned("Sunset: " + twentyFourHour(w.astronomySunset()), 7);
        return;
    }
    lines.temp = plain(at(w.conditionTemp()) + kDegree);
    lines.tempType = plain(w.unitsTemperature().value_or(""));
    lines.low = plain("L " + at(w.forecastLow()) + kDegree);
    lines.high = plain("H " + at(w.forecastHigh()) + kDegree);
    lines.speed = captioned("Wind: " + at(w.windSpeed()) + " " + at(w.unitsSpeed()), 5);
    lines.pressure = captioned(
        "Pressure: " +
            PrintfFormat::fixed(UnitConverter::millibarsToPoundsPerInch(doubleValue(w.atmospherePressure())), 3) +
            " in",
        9);
    // A visibility of "2.5" gives "250", then the record's own "2.5" and its unit in brackets. The
    // metric line formats both figures from the converted number instead.
    const float hundredfold = visibility * 100;
    lines.visibility = captioned("Visibility: " + PrintfFormat::fixed(hundredfold, 0) + "  (" +
                                     at(w.atmosphereVisibility()) + " " + at(w.unitsDistance()) + ")",
                                 11);
    lines.sunrise = captioned("Sunrise: " + at(w.astronomySunrise()), 9);
    lines.sunset = captioned("Sunset: " + at(w.astronomySunset()), 7);
}

}  // namespace

namespace WeatherTexts {

WeatherLines reportLines(const HKWeatherObject& w, bool metric, bool kmh)
{
    WeatherLines lines;
    lines.city = plain(w.locationCity().value_or(""));
    // The quoted parts of the pattern are literal text; the two patterns differ only in the clock,
    // HH:mm or hh:mm with an AM/PM mark.
    const char* updated =
        kmh ? "'Updated:' EEE, d MMM yyyy HH:mm 'Local Time'" : "'Updated:' EEE, d MMM yyyy hh:mm a 'Local Time'";
    lines.updatedDate = plain(UnitConverter::localDateWithFormat(updated, w.rootLastBuildDate().value_or(""),
                                                                 "EEE, dd MMM yyyy hh:mm a zzz"));
    lines.description = plain(w.conditionText().value_or(""));
    lines.chill = captioned("Chill: " + at(w.windChill()) + kDegree, 6);
    // The compass symbol is worked out from the number read in the text, but the degrees after it
    // are the record's text unchanged.
    lines.direction = captioned("Dir.: " + UnitConverter::headingSymbol(intValue(w.windDirection())) + " " +
                                    at(w.windDirection()) + kDegree,
                                5);
    lines.humidity = captioned("Humidity: " + at(w.atmosphereHumidity()) + " %", 9);
    lines.rising = plain("Barometric pressure state: " + HKWeatherObject::risingByCode(intValue(w.atmosphereRising())) +
                         " (" + at(w.atmosphereRising()) + ")");
    unitLines(lines, w, metric);
    return lines;
}

// These captions are plain lines with a caption length of 0, so none takes the caption colour.
// City, date, description and temperatures keep their empty defaults.
WeatherLines emptyLines()
{
    WeatherLines lines;
    lines.chill = plain("Chill: ");
    lines.direction = plain("Dir.:");
    lines.humidity = plain("Humidity:");
    lines.rising = plain("Barometric pressure state:");
    lines.speed = plain("Wind:");
    lines.pressure = plain("Pressure:");
    lines.visibility = plain("Visibility:");
    lines.sunrise = plain("Sunrise:");
    lines.sunset = plain("Sunset:");
    return lines;
}

// The condition's line and the first row under it, where a report begins;
// the rows of a report stay blank, since none is coming.
WeatherLines offlineLines()
{
    WeatherLines lines;
    lines.description = plain("Weather needs the network");
    lines.chill = plain("Turn NET on at the top to fetch it");
    return lines;
}

}  // namespace WeatherTexts
