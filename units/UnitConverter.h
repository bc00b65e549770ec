#pragma once

#include "units/DateFormatter.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// Unit arithmetic, compass points and the date and time texts of the
// read-outs. Class operations only. Dates use the device's locale and time
// zone as the shared services hold them at the moment of each call.
class UnitConverter {
public:
    using Date = std::chrono::system_clock::time_point;

    UnitConverter() = delete;

    // Factor conversions: NaN gives 0, so a missing reading shows as zero.
    static double millibarsToPoundsPerInch(double millibars);
    static double mpsToMph(double metresPerSecond);
    static double mpsToKmh(double metresPerSecond);
    static double meterToMiles(double metres);
    static double meterToKm(double metres);
    static double feetToMeter(double feet);
    static double meterToFeet(double metres);
    static double miTokm(double miles);
    static double mphToKmh(double milesPerHour);

    // No NaN test: NaN gives NaN.
    static double convertMetrPerSecondToKMPerHour(double metresPerSecond);

    // Integer results saturate at the limits of int32_t.
    static int32_t poundsPerInchToMillibars(int32_t inches);
    static int32_t celciusToFahrenheit(int32_t celsius);
    static int32_t fahrenheitToCelcius(int32_t fahrenheit);

    // "c" <-> "f", "celcius" <-> "fahrenheit", ignoring case; none otherwise.
    static std::optional<std::string> celciusToFahrenheitType(const std::string& unit);
    static std::optional<std::string> fahrenheitToCelciusType(const std::string& unit);

    // 5 (10 m or better) down to 0 (worse than 50 m, or NaN).
    static int32_t accuracyLevel(double horizontalAccuracy);
    // A blank and the compass point of a whole-degree heading: " N", " NE", ...
    static std::string headingSymbol(int32_t degrees);

    // "hh:mm:ss" with hours unbounded. NaN, negative and infinite intervals,
    // and those beyond 2^53 seconds, give "00:00:00".
    static std::string timeIntervalToString(double seconds);

    // "hh:mm:ssa", "en_US", the device's time zone when first asked for.
    static const DateFormatter& formatter();
    static Date startDate();
    static Date currentDate();
    static std::string elapsedTime();
    static float elapsedTimeHours();
    static void releaseDate();

    static std::string timeAMP(Date date);
    static std::string time24(Date date);
    // Empty when the pattern is not a valid date pattern.
    static std::string dateWithFormat(const std::string& pattern, Date date);
    // The text re-formatted, or the text itself when it does not parse.
    static std::string dateWithFormat(const std::string& pattern, const std::string& text,
                                      const std::string& inputPattern);
    // The text re-formatted into local time, or "" when it does not parse.
    static std::string localDateWithFormat(const std::string& pattern, const std::string& text,
                                           const std::string& inputPattern);
};
