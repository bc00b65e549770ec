/*
 * Checks how the readers turn the text of a weather record into an int32, a double and a float,
 * and where each stops when the number is too big or too small for its type.
 */
#include "weather/RecordNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using RecordNumbers::doubleValue;
using RecordNumbers::floatValue;
using RecordNumbers::intValue;

TEST(RecordNumbersTest, TheLongestLeadingNumberAfterWhiteSpace)
{
    // The whole number is expected apart from the double because it stops at the point or the
    // exponent: "1e3" is 1 as a whole number and 1000 as a double.
    struct Case {
        HKWeatherObject::Text text;
        int32_t whole;
        double number;
    };
    const Case cases[] = {
        {"73", 73, 73},
        {"  \t\n-4.5 mph", -4, -4.5},
        {"+12", 12, 12},
        {"16.1", 16, 16.1},
        {".5", 0, 0.5},
        {"5.", 5, 5},
        {"1e3", 1, 1000},
        {"2E-2x", 2, 0.02},
        {"7e", 7, 7},
        {"7e+", 7, 7},
        {"1.5.3", 1, 1.5},
        // Nothing numeric in front: 0.
        {"warm", 0, 0},
        {"", 0, 0},
        {std::nullopt, 0, 0},
        {".", 0, 0},
        {"-", 0, 0},
        {"- 3", 0, 0},
        {"x12", 0, 0},
        // Not the decimal forms: C's readers would take these.
        {"inf", 0, 0},
        {"nan", 0, 0},
        {"0x1A", 0, 0},
        {"1,5", 1, 1},
    };
    for (const Case& c : cases) {
        // The absent text needs a printable name, or a failing row could not be told from the
        // empty one.
        const std::string shown = c.text.value_or("(absent)");
        EXPECT_EQ(intValue(c.text), c.whole) << shown;
        EXPECT_DOUBLE_EQ(doubleValue(c.text), c.number) << shown;
        EXPECT_FLOAT_EQ(floatValue(c.text), static_cast<float>(c.number)) << shown;
    }
}

TEST(RecordNumbersTest, OutOfRangeNumbersStopAtTheirLimits)
{
    EXPECT_EQ(intValue("99999999999"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(intValue("-99999999999999999999999"), std::numeric_limits<int32_t>::min());
    // This one is in range, but its positive counterpart is not: reading the digits first and
    // negating afterwards would overflow.
    EXPECT_EQ(intValue("-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(doubleValue("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(doubleValue("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(doubleValue("1e-999"), 0);
    // 1e300 fits a double but no float, so the float reader has a limit of its own.
    EXPECT_EQ(floatValue("1e300"), std::numeric_limits<float>::infinity());
}
