#pragma once

#include <string>

// Short number texts of the read-outs: a single-precision value with at most
// a given number of fraction digits, rounded away from zero, trailing zeros
// dropped, no grouping, the device locale's digits and decimal separator
// (ICU's decimal formatter).
class DecimalText {
public:
    DecimalText() = delete;

    // Rounds the shortest decimal form of the value, so 30.1f stays 30.1
    // rather than becoming 30.101. NaN and infinities give ICU's texts for
    // them ("NaN", "∞", "-∞").
    static std::string roundedUp(float value, int maxFractionDigits);
};
