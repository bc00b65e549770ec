/*
 * Turns raw readings into the strings shown for them, with no state kept between calls. Lengths
 * arrive in metres and are converted to feet or miles just before formatting, while a speed is
 * printed as given and so must already be in the unit shown beside it. Whole numbers made from
 * doubles go through truncated(), which keeps the cast to 32 bits defined for any input.
 */
#include "ui/logic/ReadoutTexts.h"

#include "units/DecimalText.h"
#include "units/DistanceText.h"
#include "units/PrintfFormat.h"
#include "units/UnitConverter.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t ReadoutTexts::truncated(double value)
{
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(value))
        return 0;
    // Both limits are exact as doubles, so the comparisons lose nothing to rounding.
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    if (value <= kLowest)
        return std::numeric_limits<int32_t>::min();
    if (value >= kHighest)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// U+030A attaches to the character before it; the blank in between keeps the ring off the last
// digit.
std::string ReadoutTexts::courseText(double course) { return " " + PrintfFormat::fixed(course, 0) + " \u030A"; }

std::string ReadoutTexts::speedText(double speed) { return PrintfFormat::fixed(speed, 1); }

std::string ReadoutTexts::speedUnit(bool metric) { return metric ? "KM/H" : "MPH"; }

std::string ReadoutTexts::altitudeText(double metres, bool metric)
{
    return PrintfFormat::fixed(metric ? metres : UnitConverter::meterToFeet(metres), 0);
}

std::string ReadoutTexts::altitudeUnit(bool metric) { return metric ? "METER" : "FEET"; }

std::string ReadoutTexts::accuracyNumberText(double accuracyMetres, bool metric)
{
    // 25 m is written as "+/- 2.5" in metric.
    const double tenth = accuracyMetres / 10;
    return "+/- " + PrintfFormat::fixed(metric ? tenth : UnitConverter::meterToFeet(tenth), 1);
}

std::string ReadoutTexts::accuracyUnit(bool metric) { return metric ? "METER" : "FEET"; }

std::string ReadoutTexts::trackDurationText(std::chrono::seconds duration)
{
    // Hours are neither padded nor wrapped at a day: 3725 seconds give "1:02:05", 90000 give
    // "25:00:00".
    const long long seconds = std::max<long long>(0, duration.count());
    const long long minutes = seconds / 60 % 60;
    const long long rest = seconds % 60;
    return std::to_string(seconds / 3600) + (minutes < 10 ? ":0" : ":") + std::to_string(minutes) +
           (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string ReadoutTexts::climbText(double metres, bool metric)
{
    return metric ? PrintfFormat::fixed(metres, 0) + " m"
                  : PrintfFormat::fixed(UnitConverter::meterToFeet(metres), 0) + " ft";
}

std::string ReadoutTexts::distanceText(double metres, bool metric)
{
    if (metric) {
        // Exactly 1000 m still reads "1000 m"; kilometres start above it.
        if (metres > 1000)
            return DistanceText::stringDistance(UnitConverter::meterToKm(metres)) + " km";
        return std::to_string(truncated(metres)) + " m";
    }
    const double miles = UnitConverter::meterToMiles(metres);
    // Feet last until a whole mile is reached: 1600 m is about 0.99 miles, which truncates to 0,
    // so it is shown as about 5249 feet.
    if (truncated(miles) < 1)
        return std::to_string(truncated(UnitConverter::meterToFeet(metres))) + " feet";
    return DistanceText::stringDistance(miles) + " miles";
}

std::string ReadoutTexts::goToText(double metres, std::optional<double> bearing, bool metric)
{
    // Rounds to the nearest tenth before formatting: 1.234 becomes 12.34, then 12, and 1.2 is
    // passed on.
    const auto tenths = [](double value) {
        return DecimalText::roundedUp(static_cast<float>(std::round(value * 10) / 10), 1);
    };
    std::string text;
    // The limit is 999.5 because rounding would give 1000 from there: 999.4 m reads "999 m", while
    // 999.5 m already goes to kilometres. Feet switch to miles at the same figure.
    if (metric)
        text = metres < 999.5 ? std::to_string(truncated(std::round(metres))) + " m" : tenths(metres / 1000) + " km";
    else if (const double feet = UnitConverter::meterToFeet(metres); feet < 999.5)
        text = std::to_string(truncated(std::round(feet))) + " feet";
    else
        text = tenths(UnitConverter::meterToMiles(metres)) + " miles";
    if (!bearing)
        return text;
    // The remainder comes after rounding, so 359.6 becomes 360 and then 0.
    const int32_t degrees = truncated(std::round(*bearing)) % 360;
    return text + " " + std::to_string(degrees) + "\u00B0";
}

std::string ReadoutTexts::headingText(double heading) { return " " + PrintfFormat::fixed(heading, 0) + "\u00B0"; }

std::string ReadoutTexts::headingSpreadText(std::optional<int> degrees)
{
    return "\u00B1" + (degrees ? std::to_string(*degrees) + "\u00B0" : std::string("?"));
}

std::string ReadoutTexts::compassCourseText(double heading)
{
    return "  " + PrintfFormat::fixed(heading, 0) + "\u00B0";
}

std::string ReadoutTexts::fieldStrengthText(double microtesla)
{
    return std::to_string(truncated(microtesla)) + " \u03BC" + "T";
}
