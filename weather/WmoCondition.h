#pragma once

#include <string>

// A WMO weather interpretation code (0 to 99, as forecast services give
// it) in the words and the condition code of the query service's records,
// so that records of either service read alike.
struct WmoCondition {
    std::string text;  // "Partly Cloudy"
    int code = 0;      // the query service's condition code; 3200: not available
};

// `day` picks the daytime words where they differ ("Sunny", not "Clear").
WmoCondition wmoCondition(int wmoCode, bool day);
