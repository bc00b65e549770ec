/*
 * Checks the texts of the compass, location and speed readouts, and the rule that holds back a
 * speed's first sample. The text calls take a value and mostly a unit system, and the distance
 * tests run under shared services that set the locale. SpeedRule keeps state: what it last showed
 * decides how the next sample is treated, so the order of its calls matters.
 */
#include "platform/SharedServices.h"
#include "ui/logic/ReadoutTexts.h"
#include "ui/logic/SpeedRule.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ReadoutTexts, CourseHeadingAndFieldTexts)
{
    EXPECT_EQ(ReadoutTexts::courseText(99.6), " 100 \u030A");
    EXPECT_EQ(ReadoutTexts::headingText(45.7), " 46\u00B0");
    EXPECT_EQ(ReadoutTexts::compassCourseText(45.7), "  46\u00B0");
    // The field strength is cut to a whole number, while the angles above are rounded.
    EXPECT_EQ(ReadoutTexts::fieldStrengthText(48.9), "48 \u03BCT");
    EXPECT_EQ(ReadoutTexts::headingSpreadText(4), "\u00B14\u00B0");
    EXPECT_EQ(ReadoutTexts::headingSpreadText(std::nullopt), "\u00B1?");
}

TEST(ReadoutTexts, AccuracyIsATenthOfTheValueInTheUnitSystem)
{
    EXPECT_EQ(ReadoutTexts::accuracyNumberText(65, true), "+/- 6.5");
    EXPECT_EQ(ReadoutTexts::accuracyUnit(true), "METER");
    EXPECT_EQ(ReadoutTexts::accuracyNumberText(65, false), "+/- 21.3");
    EXPECT_EQ(ReadoutTexts::accuracyUnit(false), "FEET");
}

TEST(ReadoutTexts, DistanceForms)
{
    platform::Services device;
    device.localeId = "en_US";
    const platform::SharedServicesScope scope(device);
    struct Case {
        double metres;
        bool metric;
        const char* text;
    };
    // Metres and feet are cut to whole numbers. Miles are rounded up to the next hundredth: 2000 m
    // are 1.243 miles and read 1.25, and 1609.35 m, a hair over a mile, read 1.01.
    const Case cases[] = {
        {1000, true, "1000 m"},
        {1500, true, "1.5 km"},
        {999.9, true, "999 m"},
        {1000, false, "3280 feet"},
        {2000, false, "1.25 miles"},
        {1609.35, false, "1.01 miles"},
        {std::numeric_limits<double>::quiet_NaN(), true, "0 m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadoutTexts::distanceText(c.metres, c.metric), c.text) << c.metres;
}

TEST(ReadoutTexts, TheWayToAPlaceInBothSystems)
{
    platform::Services device;
    device.localeId = "de_CH";
    const platform::SharedServicesScope scope(device);
    struct Case {
        double metres;
        std::optional<double> bearing;
        bool metric;
        const char* text;
    };
    // Here numbers are rounded to the nearest: 999.6 m become 1000 and read 1 km, where
    // distanceText cuts 999.9 to 999 m. A bearing of 359.6 rounds to 360 and wraps to 0.
    const Case cases[] = {
        {1234, 245.4, true, "1.2 km 245\u00B0"},   {1250, 245.6, true, "1.3 km 246\u00B0"},
        {850.4, 3, true, "850 m 3\u00B0"},         {999.6, 0, true, "1 km 0\u00B0"},
        {12, 359.6, true, "12 m 0\u00B0"},         {200, 90, false, "656 feet 90\u00B0"},
        {1931, 180, false, "1.2 miles 180\u00B0"}, {1234, std::nullopt, true, "1.2 km"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadoutTexts::goToText(c.metres, c.bearing, c.metric), c.text) << c.metres;
}

TEST(ReadoutTexts, SpeedAndAltitudeInBothSystems)
{
    EXPECT_EQ(ReadoutTexts::speedText(18.0), "18.0");
    EXPECT_EQ(ReadoutTexts::altitudeText(100, true), "100");
    EXPECT_EQ(ReadoutTexts::altitudeText(100, false), "328");
    EXPECT_EQ(ReadoutTexts::speedUnit(false), "MPH");
    EXPECT_EQ(ReadoutTexts::altitudeUnit(false), "FEET");
}

TEST(SpeedRule, FirstSampleAfterZeroIsCappedAtTwo)
{
    SpeedRule rule;
    // The rule starts as if 0 had been shown, so 18 comes out as 2; that 2 then lets the next 18
    // through.
    EXPECT_EQ(rule.apply(18.0), 2.0);
    EXPECT_EQ(rule.apply(18.0), 18.0);
    EXPECT_EQ(rule.apply(0), 0);
    EXPECT_EQ(rule.apply(1.5), 1.5);
    EXPECT_EQ(rule.lastShown(), 1.5);
    // Another screen's rule starts from nothing.
    EXPECT_EQ(SpeedRule().apply(18.0), 2.0);
}

}  // namespace
