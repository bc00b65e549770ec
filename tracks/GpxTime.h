#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The xsd:dateTime of GPX files: written in UTC to the millisecond,
// "2027-01-03T15:21:55.250Z"; read with or without fractions and with a
// zone of Z or ±hh:mm. Years outside 1900..2199 are not a time a GPS
// receiver gave, and read as none.
std::string gpxTimeText(std::chrono::system_clock::time_point time);
std::optional<std::chrono::system_clock::time_point> parseGpxTime(std::string_view text);
