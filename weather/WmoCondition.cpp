/*
 * Translates a numeric weather code into display text and a condition code by scanning a constant
 * table of code ranges, with separate day and night columns. Codes outside the ranges get a fixed
 * fallback, so a lookup has no failure result.
 */
#include "weather/WmoCondition.h"

namespace {

struct Row {
    // Both ends are inclusive. The ranges must not overlap, because the first match wins.
    int from;
    int to;
    const char* dayText;
    int dayCode;
    const char* nightText;
    int nightCode;
};

// WMO code table 4677 as forecast services use it.
constexpr Row kRows[] = {
    {0, 0, "Sunny", 32, "Clear", 31},
    {1, 1, "Mostly Sunny", 34, "Mostly Clear", 33},
    {2, 2, "Partly Cloudy", 30, "Partly Cloudy", 29},
    {3, 3, "Cloudy", 26, "Cloudy", 26},
    {45, 48, "Foggy", 20, "Foggy", 20},
    {51, 55, "Drizzle", 9, "Drizzle", 9},
    {56, 57, "Freezing Drizzle", 8, "Freezing Drizzle", 8},
    {61, 63, "Rain", 12, "Rain", 12},
    {65, 65, "Heavy Rain", 12, "Heavy Rain", 12},
    {66, 67, "Freezing Rain", 10, "Freezing Rain", 10},
    {71, 71, "Light Snow", 14, "Light Snow", 14},
    {73, 73, "Snow", 16, "Snow", 16},
    {75, 75, "Heavy Snow", 41, "Heavy Snow", 41},
    {77, 77, "Snow Grains", 16, "Snow Grains", 16},
    {80, 80, "Scattered Showers", 39, "Scattered Showers", 39},
    {81, 82, "Showers", 11, "Showers", 11},
    {85, 86, "Snow Showers", 46, "Snow Showers", 46},
    {95, 95, "Thunderstorms", 4, "Thunderstorms", 4},
    {96, 99, "Severe Thunderstorms", 3, "Severe Thunderstorms", 3},
};

}  // namespace

WmoCondition wmoCondition(int wmoCode, bool day)
{
    for (const Row& row : kRows) {
        if (wmoCode >= row.from && wmoCode <= row.to)
            return day ? WmoCondition{row.dayText, row.dayCode} : WmoCondition{row.nightText, row.nightCode};
    }
    // Reached by negative codes, codes above 99 and gaps in the table: 64 lies between the rows
    // 61-63 and 65-65.
    return {"Not Available", 3200};
}
