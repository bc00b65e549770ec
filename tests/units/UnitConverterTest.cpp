/*
 * Pins the unit conversions, the functions that sort a value into a level, compass text or time
 * text, and the elapsed-time clock of UnitConverter. Conversions with the same signature are
 * called through tables of function pointers and run without any shared services. The clock tests
 * use a fixture whose time moves only when a test moves it, so elapsed times can be checked
 * exactly.
 */
#include "platform/SharedServices.h"
#include "units/UnitConverter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr int32_t intMin = std::numeric_limits<int32_t>::min();
constexpr int32_t intMax = std::numeric_limits<int32_t>::max();

TEST(UnitConverter, FactorConversionsScaleAndTurnNaNIntoZero)
{
    struct Case {
        double (*convert)(double);
        double factor;
    };
    const Case cases[] = {
        {UnitConverter::millibarsToPoundsPerInch, 0.0295301},
        {UnitConverter::mpsToMph, 2.23},
        {UnitConverter::mpsToKmh, 3.6},
        {UnitConverter::meterToMiles, 0.0006214},
        {UnitConverter::meterToKm, 0.001},
        {UnitConverter::feetToMeter, 0.3048},
        {UnitConverter::meterToFeet, 3.2808399},
        {UnitConverter::miTokm, 1.60934},
        {UnitConverter::mphToKmh, 1.609344},
    };
    for (const Case& c : cases) {
        // Compares within a few units in the last place, so the order in which a conversion
        // multiplies does not matter.
        EXPECT_DOUBLE_EQ(c.convert(10.0), 10.0 * c.factor);
        EXPECT_DOUBLE_EQ(c.convert(-2.5), -2.5 * c.factor);
        EXPECT_EQ(c.convert(nan), 0.0);
        EXPECT_EQ(c.convert(infinity), infinity);
    }
    // Kept out of the table because this conversion passes NaN on instead of turning it into zero.
    EXPECT_TRUE(std::isnan(UnitConverter::convertMetrPerSecondToKMPerHour(nan)));
    EXPECT_DOUBLE_EQ(UnitConverter::convertMetrPerSecondToKMPerHour(5), 18.0);
}

TEST(UnitConverter, IntegerConversionsRoundAsSpecifiedAndSaturate)
{
    struct Case {
        int32_t (*convert)(int32_t);
        int32_t argument;
        int32_t expected;
    };
    // Temperatures round to the nearest, pressures are cut toward zero: 37 * 1.8 + 32 = 98.6 gives
    // 99, but 1015.9161 gives 1015. Results beyond int32_t stop at its limits; converting such a
    // floating-point value directly would be undefined behaviour.
    const Case cases[] = {
        {UnitConverter::celciusToFahrenheit, 37, 99},  // 98.6
        {UnitConverter::celciusToFahrenheit, -40, -40},
        {UnitConverter::celciusToFahrenheit, 0, 32},
        {UnitConverter::celciusToFahrenheit, -18, 0},   // -0.4
        {UnitConverter::celciusToFahrenheit, -19, -2},  // -2.2
        {UnitConverter::celciusToFahrenheit, intMax, intMax},
        {UnitConverter::celciusToFahrenheit, intMin, intMin},
        {UnitConverter::fahrenheitToCelcius, 100, 38},  // 37.8
        {UnitConverter::fahrenheitToCelcius, 32, 0},
        {UnitConverter::fahrenheitToCelcius, 0, -18},  // -17.8
        {UnitConverter::fahrenheitToCelcius, -40, -40},
        {UnitConverter::fahrenheitToCelcius, intMin, -1193046528},  // no overflow; the float nearest -1193046489
        {UnitConverter::poundsPerInchToMillibars, 1, 33},
        {UnitConverter::poundsPerInchToMillibars, -1, -33},
        {UnitConverter::poundsPerInchToMillibars, 30, 1015},  // 1015.9161
        {UnitConverter::poundsPerInchToMillibars, intMax, intMax},
        {UnitConverter::poundsPerInchToMillibars, intMin, intMin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.convert(c.argument), c.expected) << c.argument;
    }
}

TEST(UnitConverter, TemperatureUnitNamesIgnoreCase)
{
    EXPECT_EQ(UnitConverter::celciusToFahrenheitType("c"), "f");
    EXPECT_EQ(UnitConverter::celciusToFahrenheitType("C"), "f");
    EXPECT_EQ(UnitConverter::celciusToFahrenheitType("Celcius"), "fahrenheit");
    EXPECT_EQ(UnitConverter::celciusToFahrenheitType("f"), std::nullopt);
    // The accepted word is spelled celcius, so this spelling is unknown and gives no unit.
    EXPECT_EQ(UnitConverter::celciusToFahrenheitType("celsius"), std::nullopt);
    EXPECT_EQ(UnitConverter::celciusToFahrenheitType(""), std::nullopt);
    EXPECT_EQ(UnitConverter::fahrenheitToCelciusType("F"), "c");
    EXPECT_EQ(UnitConverter::fahrenheitToCelciusType("FAHRENHEIT"), "celcius");
    EXPECT_EQ(UnitConverter::fahrenheitToCelciusType("c"), std::nullopt);
}

// The UI toolkit installs the user's locale; in a Turkish one C's tolower
// leaves 'I' as it is.
TEST(UnitConverter, TemperatureUnitNamesIgnoreCaseInATurkishLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    // Systems spell the character set differently, so the second name is tried if the first fails.
    // A failed call leaves the locale as it was, so skipping needs no restoring.
    if (!std::setlocale(LC_CTYPE, "tr_TR.UTF-8") && !std::setlocale(LC_CTYPE, "tr_TR.utf8"))
        GTEST_SKIP() << "no Turkish locale is installed";
    const auto fahrenheit = UnitConverter::celciusToFahrenheitType("CELCIUS");
    const auto celcius = UnitConverter::fahrenheitToCelciusType("FAHRENHEIT");
    // The locale belongs to the whole process, so it is put back before the results are checked.
    std::setlocale(LC_CTYPE, previous.c_str());
    EXPECT_EQ(fahrenheit, "fahrenheit");
    EXPECT_EQ(celcius, "celcius");
}

TEST(UnitConverter, AccuracyLevelBoundsAreInclusive)
{
    // A smaller accuracy value gives a higher level, and a negative one still gives 5. NaN, for
    // which comparisons with a bound are false, ends at 0.
    const std::pair<double, int32_t> cases[] = {
        {-3, 5}, {0, 5}, {10, 5}, {10.01, 4}, {20, 4}, {25, 3}, {35, 2}, {50, 1}, {50.5, 0}, {1e9, 0}, {nan, 0},
    };
    for (const auto& [accuracy, level] : cases) {
        EXPECT_EQ(UnitConverter::accuracyLevel(accuracy), level) << accuracy;
    }
}

TEST(UnitConverter, HeadingSymbolSectorsAreFortyFiveDegreesWide)
{
    // The texts start with a blank. The edges differ from convertDegreeToGeoDirection, where 68 is
    // already E. Degrees are not wrapped: 400 gives N, although 400 - 360 = 40 would be NE.
    const std::pair<int32_t, const char*> cases[] = {
        {0, " N"},   {22, " N"},  {23, " NE"},  {68, " NE"},  {69, " E"},  {113, " E"},    {114, " SE"},   {158, " SE"},
        {159, " S"}, {203, " S"}, {204, " SW"}, {248, " SW"}, {249, " W"}, {293, " W"},    {294, " NW"},   {338, " NW"},
        {339, " N"}, {359, " N"}, {360, " N"},  {400, " N"},  {-5, " N"},  {intMin, " N"}, {intMax, " N"},
    };
    for (const auto& [degrees, text] : cases) {
        EXPECT_EQ(UnitConverter::headingSymbol(degrees), text) << degrees;
    }
}

TEST(UnitConverter, TimeIntervalTextPadsToTwoDigitsAndTruncates)
{
    // Fractions of a second are dropped, and the hours widen as needed instead of wrapping at 24
    // or 100. The longest row is 2^53 seconds, whose hours no longer fit into 32 bits.
    const std::pair<double, const char*> cases[] = {
        {0, "00:00:00"},
        {59.9, "00:00:59"},
        {65.5, "00:01:05"},
        {599, "00:09:59"},
        {600, "00:10:00"},
        {3599.999, "00:59:59"},
        {3600, "01:00:00"},
        {36000, "10:00:00"},
        {360000, "100:00:00"},
        {9007199254740992.0, "2501999792983:36:32"},
        // Outside the meaningful range: a clock set back, or no interval at all.
        {-1, "00:00:00"},
        {nan, "00:00:00"},
        {infinity, "00:00:00"},
        {-infinity, "00:00:00"},
        {1e300, "00:00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(UnitConverter::timeIntervalToString(seconds), text) << seconds;
    }
}

// Gives each test a wall clock it can set. services_ is declared before scope_, so it exists when
// the scope is built from it and is destroyed after it.
class StartDate : public ::testing::Test {
protected:
    StartDate()
    {
        // Reads now_ through this at each call, so a test moves the clock by changing the member.
        services_.wallClock = [this] { return now_; };
    }
    // The start date is kept outside the fixture, so it is cleared before each test as well as
    // after it; otherwise one test would measure from another's start.
    void SetUp() override { UnitConverter::releaseDate(); }
    void TearDown() override { UnitConverter::releaseDate(); }

    UnitConverter::Date now_ = UnitConverter::Date(std::chrono::seconds(1797793509));
    platform::Services services_;
    platform::SharedServicesScope scope_{services_};
};

TEST_F(StartDate, ElapsedTimeNeitherNeedsNorStartsTheClock)
{
    EXPECT_EQ(UnitConverter::elapsedTime(), "00:00:00");
    EXPECT_EQ(UnitConverter::elapsedTimeHours(), 0.0f);
    // Had the calls above started the clock, startDate would now return the time from before this
    // step.
    now_ += std::chrono::seconds(100);
    EXPECT_EQ(UnitConverter::startDate(), now_);
    EXPECT_EQ(UnitConverter::currentDate(), now_);
}

TEST_F(StartDate, ElapsedTimeCountsFromTheFirstStartUntilReleased)
{
    const auto start = UnitConverter::startDate();
    // 3661.5 seconds are 1 hour, 1 minute and 1.5 seconds. The text drops the half second, the
    // hours as a float keep it.
    now_ += std::chrono::milliseconds(3661500);
    EXPECT_EQ(UnitConverter::startDate(), start);
    EXPECT_EQ(UnitConverter::elapsedTime(), "01:01:01");
    EXPECT_FLOAT_EQ(UnitConverter::elapsedTimeHours(), 3661.5f / 3600);

    UnitConverter::releaseDate();
    EXPECT_EQ(UnitConverter::elapsedTime(), "00:00:00");
    // After the release the next call starts afresh from the present time, not from the old start.
    EXPECT_EQ(UnitConverter::startDate(), now_);
}

TEST_F(StartDate, ClockSetBackShowsZeroElapsed)
{
    // Called only to start the clock; the returned date is not needed.
    UnitConverter::startDate();
    // The interval is now -65 seconds and has to show as zero, without a sign.
    now_ -= std::chrono::seconds(65);
    EXPECT_EQ(UnitConverter::elapsedTime(), "00:00:00");
}

}  // namespace
