/*
 * Converts units, names compass points and writes dates, times and elapsed time as text. The
 * arithmetic is stateless and passes through small helpers that deal with NaN, rounding and the
 * int32_t limits. Date texts fetch a formatter from the cache with the time zone read at that
 * moment, and re-formatting a text goes through milliseconds between the parse and the write. The
 * elapsed-time functions share one start date behind a mutex: startDate() sets it, and until then,
 * or after releaseDate(), they report zero.
 */
#include "units/UnitConverter.h"

#include "platform/Log.h"
#include "platform/SharedServices.h"
#include "units/DateFormatterCache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

// Only NaN is replaced; an infinite value stays infinite.
double scaled(double value, double factor) { return std::isnan(value) ? 0.0 : value * factor; }

// The clamp comes before the cast because casting an out-of-range double to an integer is
// undefined. Both limits are exact in a double. A NaN would pass the clamp, so callers must not
// hand one in; those here compute from integers.
int32_t saturated(double value)
{
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, low, high));
}

// Narrowed to single precision first, then halves away from zero.
int32_t roundedAsFloat(double value) { return saturated(std::round(static_cast<float>(value))); }

// ASCII only: C's tolower follows the process locale, and a Turkish one keeps 'I'.
std::string lowercased(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Expects a value of 0 or more, since a minus sign would end up behind the added zero. Longer
// numbers are kept whole: 7 gives "07", 100 gives "100".
std::string twoDigitsAtLeast(int64_t value)
{
    std::string text = std::to_string(value);
    if (value <= 9) {
        text.insert(text.begin(), '0');
    }
    return text;
}

// Guards startDateValue. It is not recursive, so a function holding it must not call another one
// that locks it.
std::mutex startDateMutex;
std::optional<UnitConverter::Date> startDateValue;

std::optional<double> secondsSinceStart()
{
    std::lock_guard lock(startDateMutex);
    if (!startDateValue) {
        return std::nullopt;
    }
    // Negative if the clock has been set back since the start; timeIntervalToString then shows
    // "00:00:00".
    return std::chrono::duration<double>(platform::sharedServices().now() - *startDateValue).count();
}

std::optional<std::string> formatted(const std::string& pattern, const std::string& localeId, double millis)
{
    return DateFormatterCache::formatter(pattern, localeId, platform::sharedServices().timeZoneId)
        ->stringFromMillis(millis);
}

std::string formattedDate(const std::string& pattern, const std::string& localeId, UnitConverter::Date date)
{
    const auto formatter = DateFormatterCache::formatter(pattern, localeId, platform::sharedServices().timeZoneId);
    return formatter->stringFromDate(date).value_or("");
}

std::optional<double> parsed(const std::string& pattern, const std::string& localeId, std::string_view text)
{
    return DateFormatterCache::formatter(pattern, localeId, platform::sharedServices().timeZoneId)
        ->millisFromString(text);
}

std::string withoutZoneNames(std::string pattern)
{
    // The search resumes where the erasure was made, because the following text has moved up to
    // that place; "zzzzzz" therefore goes completely, while a single "z" stays.
    for (auto at = pattern.find("zzz"); at != std::string::npos; at = pattern.find("zzz", at)) {
        pattern.erase(at, 3);
    }
    return pattern;
}

const std::string posixLocale = "en_US_POSIX";
const std::string usLocale = "en_US";

}  // namespace

double UnitConverter::millibarsToPoundsPerInch(double millibars) { return scaled(millibars, 0.0295301); }
double UnitConverter::mpsToMph(double metresPerSecond) { return scaled(metresPerSecond, 2.23); }
double UnitConverter::mpsToKmh(double metresPerSecond) { return scaled(metresPerSecond, 3.6); }
double UnitConverter::meterToMiles(double metres) { return scaled(metres, 0.0006214); }
double UnitConverter::meterToKm(double metres) { return scaled(metres, 0.001); }
double UnitConverter::feetToMeter(double feet) { return scaled(feet, 0.3048); }
double UnitConverter::meterToFeet(double metres) { return scaled(metres, 3.2808399); }
double UnitConverter::miTokm(double miles) { return scaled(miles, 1.60934); }
double UnitConverter::mphToKmh(double milesPerHour) { return scaled(milesPerHour, 1.609344); }

double UnitConverter::convertMetrPerSecondToKMPerHour(double metresPerSecond) { return metresPerSecond * 3.6; }

// Drops the fraction instead of rounding: 30 gives 1015.9161 and returns 1015.
int32_t UnitConverter::poundsPerInchToMillibars(int32_t inches) { return saturated(std::trunc(inches * 33.86387)); }

// 37 gives 98.6, which rounds to 99.
int32_t UnitConverter::celciusToFahrenheit(int32_t celsius) { return roundedAsFloat(celsius * 1.8 + 32); }

int32_t UnitConverter::fahrenheitToCelcius(int32_t fahrenheit)
{
    // In 64 bits so that the lowest integers do not overflow.
    const int64_t aboveFreezing = int64_t{fahrenheit} - 32;
    // 99 is 67 above freezing, which gives 37.2 and rounds to 37.
    return roundedAsFloat(static_cast<double>(aboveFreezing) * 0.55555555555556);
}

// The answer is lower case whatever the case of the input, so "C" gives "f". A unit that is
// already Fahrenheit gives none.
std::optional<std::string> UnitConverter::celciusToFahrenheitType(const std::string& unit)
{
    const std::string key = lowercased(unit);
    if (key == "c") {
        return "f";
    }
    if (key == "celcius") {
        return "fahrenheit";
    }
    return std::nullopt;
}

std::optional<std::string> UnitConverter::fahrenheitToCelciusType(const std::string& unit)
{
    const std::string key = lowercased(unit);
    if (key == "f") {
        return "c";
    }
    if (key == "fahrenheit") {
        return "celcius";
    }
    return std::nullopt;
}

// The limits rise from test to test, so the first one met decides and the order matters. Each
// limit belongs to the better level: 20 gives 4, 20.5 gives 3. NaN fails every comparison and
// falls through to 0.
int32_t UnitConverter::accuracyLevel(double horizontalAccuracy)
{
    if (horizontalAccuracy <= 10) {
        return 5;
    }
    if (horizontalAccuracy <= 20) {
        return 4;
    }
    if (horizontalAccuracy <= 25) {
        return 3;
    }
    if (horizontalAccuracy <= 35) {
        return 2;
    }
    if (horizontalAccuracy <= 50) {
        return 1;
    }
    return 0;
}

std::string UnitConverter::headingSymbol(int32_t degrees)
{
    struct Sector {
        int32_t from;
        int32_t to;
        const char* text;
    };
    // Whole-degree bounds leave no gap between neighbours: 68 is NE, 69 is E. North wraps around
    // zero and so has no row; it is what remains, 339 and up or 22 and below. Headings are not
    // reduced by full turns, so callers pass 0 to 360.
    static constexpr Sector sectors[] = {
        {23, 68, " NE"},   {69, 113, " E"},  {114, 158, " SE"}, {159, 203, " S"},
        {204, 248, " SW"}, {249, 293, " W"}, {294, 338, " NW"},
    };
    for (const Sector& sector : sectors) {
        if (degrees >= sector.from && degrees <= sector.to) {
            return sector.text;
        }
    }
    return " N";
}

std::string UnitConverter::timeIntervalToString(double seconds)
{
    constexpr double longest = 9007199254740992.0;  // 2^53: whole seconds stay exact below it
    // Written as a negated range so that NaN, for which both comparisons are false, is caught as
    // well.
    if (!(seconds >= 0 && seconds <= longest)) {
        seconds = 0;
    }
    // 3725.9 seconds give 1 hour, then 62 whole minutes less 60 leave 2, then 5.9 seconds are cut
    // to 5: "01:02:05".
    const double hours = std::trunc(seconds / 3600);
    const double minutes = std::trunc(std::floor(seconds / 60) - 60 * hours);
    const double rest = std::trunc(seconds - 60 * minutes - 3600 * hours);
    return twoDigitsAtLeast(static_cast<int64_t>(hours)) + ":" + twoDigitsAtLeast(static_cast<int64_t>(minutes)) + ":" +
           twoDigitsAtLeast(static_cast<int64_t>(rest));
}

const DateFormatter& UnitConverter::formatter()
{
    // Built once, on the first call, and kept for the life of the process. timeAMP() uses the same
    // pattern but passes the current time zone on every call.
    static const DateFormatter shared("hh:mm:ssa", usLocale, platform::sharedServices().timeZoneId);
    return shared;
}

// The first call starts the elapsed time; later calls return the same moment until releaseDate()
// clears it.
UnitConverter::Date UnitConverter::startDate()
{
    std::lock_guard lock(startDateMutex);
    if (!startDateValue) {
        startDateValue = platform::sharedServices().now();
    }
    return *startDateValue;
}

UnitConverter::Date UnitConverter::currentDate() { return platform::sharedServices().now(); }

std::string UnitConverter::elapsedTime()
{
    const auto seconds = secondsSinceStart();
    return seconds ? timeIntervalToString(*seconds) : "00:00:00";
}

float UnitConverter::elapsedTimeHours()
{
    const auto seconds = secondsSinceStart();
    return seconds ? static_cast<float>(*seconds / 3600) : 0.0f;
}

void UnitConverter::releaseDate()
{
    std::lock_guard lock(startDateMutex);
    startDateValue.reset();
}

std::string UnitConverter::timeAMP(Date date) { return formattedDate("hh:mm:ssa", usLocale, date); }

std::string UnitConverter::time24(Date date)
{
    return formattedDate("HH:mm:ss", platform::sharedServices().localeId, date);
}

std::string UnitConverter::dateWithFormat(const std::string& pattern, Date date)
{
    return formattedDate(pattern, platform::sharedServices().localeId, date);
}

std::string UnitConverter::dateWithFormat(const std::string& pattern, const std::string& text,
                                          const std::string& inputPattern)
{
    // Read with the fixed "en_US" locale but written with the device's, so month and day names can
    // change language. A failure to write also gives back the original text.
    const auto millis = parsed(inputPattern, usLocale, text);
    if (!millis) {
        return text;
    }
    return formatted(pattern, platform::sharedServices().localeId, *millis).value_or(text);
}

std::string UnitConverter::localDateWithFormat(const std::string& pattern, const std::string& text,
                                               const std::string& inputPattern)
{
    // Reading and writing both use the POSIX locale here, so the result does not depend on the
    // user's language.
    auto millis = parsed(inputPattern, posixLocale, text);
    if (!millis) {
        // A zone word the parser does not know: drop it and read the time as local.
        const auto lastBlank = text.rfind(' ');
        // Without a blank there is no zone word to cut off, so a second attempt has nothing to
        // work on.
        if (lastBlank == std::string::npos) {
            platform::log("error date format: " + text);
            return "";
        }
        // The zone goes from the pattern and the text together, since the two have to match: "7:00
        // pm XYZ" is read as "7:00 pm".
        millis = parsed(withoutZoneNames(inputPattern), posixLocale, std::string_view(text).substr(0, lastBlank));
    }
    if (!millis) {
        return "";
    }
    return formatted(pattern, posixLocale, *millis).value_or("");
}
