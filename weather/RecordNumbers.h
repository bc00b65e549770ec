#pragma once

#include "weather/HKWeatherObject.h"

#include <cstdint>

// Numbers out of a record's texts, read the way the platform's text classes
// read them: leading white space skipped, then the longest leading decimal
// number (a sign, digits, a fraction and an exponent; whole numbers only
// for the integer). A text that does not begin with a number, or an absent
// one, reads as 0; an integer beyond the 32-bit range stops at its ends.
namespace RecordNumbers {

int32_t intValue(const HKWeatherObject::Text& text);
float floatValue(const HKWeatherObject::Text& text);
double doubleValue(const HKWeatherObject::Text& text);

}  // namespace RecordNumbers
