#include "platform/compass/HeadingSpread.h"

#include <gtest/gtest.h>

namespace {

using platform::headingSpreadDegrees;

// A field of 48 µT dipping 64°, as in central Europe, and one of 34 µT
// dipping 20°, near the magnetic equator.
constexpr double kEurope = 48, kEuropeHorizontal = 21.0;
constexpr double kEquator = 34, kEquatorHorizontal = 32.0;

TEST(HeadingSpread, GrowsWithEachSourceOfError)
{
    struct Case {
        platform::HeadingSpreadInputs in;
        int expected;
    };
    const Case cases[] = {
        {{0.01, kEurope, kEurope, kEuropeHorizontal, 0}, 3},         // calibrated, flat, in the model's field
        {{0.01, kEquator, kEquator, kEquatorHorizontal, 0}, 2},      // a shallow dip matters less
        {{0.01, kEurope, kEurope, kEuropeHorizontal, 90}, 5},        // upright
        {{0.05, kEurope, kEurope, kEuropeHorizontal, 0}, 7},         // a poor calibration
        {{0.01, kEurope * 1.3, kEurope, kEuropeHorizontal, 0}, 35},  // a magnet nearby
        {{0.01, 500, kEurope, kEuropeHorizontal, 0}, 88},            // as far as it goes: any direction
    };
    for (const Case& c : cases)
        EXPECT_EQ(headingSpreadDegrees(c.in), c.expected) << c.in.residual << " " << c.in.measuredMicroteslas;
}

TEST(HeadingSpread, IsUnknownWithoutAModelField)
{
    EXPECT_EQ(headingSpreadDegrees({0.01, kEurope, 0, 0, 0}), std::nullopt);
    EXPECT_EQ(headingSpreadDegrees({0.01, kEurope, kEurope, 0, 0}), std::nullopt);  // at a magnetic pole
}

}  // namespace
