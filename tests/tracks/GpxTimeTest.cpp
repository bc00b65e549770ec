/*
 * Checks the conversion between GPX time text and UTC time points, both ways. A table pairs texts
 * with the instant they must give or with none where they must be refused, and a last test writes
 * a time and parses it back.
 */
#include "tracks/GpxTime.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

struct TimeCase {
    const char* text;
    // Empty where the text must be refused.
    std::optional<sys_time<milliseconds>> expected;
};

const sys_time<milliseconds> kNoon = sys_days{2027y / January / 3} + 12h;

TEST(GpxTime, ReadsTheFormsReceiversWrite)
{
    // An offset is subtracted to get UTC: 13:30 at +01:30 and 07:00 at -05:00 are both noon. Years
    // run from 1900 to 2199, and a zone is required.
    const TimeCase cases[] = {
        {"2027-01-03T12:00:00Z", kNoon},
        {"2027-01-03T12:00:00.250Z", kNoon + 250ms},
        {"2027-01-03T12:00:00.2Z", kNoon + 200ms},
        {"2027-01-03T12:00:00.123456789Z", kNoon + 123ms},
        {"2027-01-03T13:30:00+01:30", kNoon},
        {"2027-01-03T07:00:00-05:00", kNoon},
        {"1900-01-01T00:00:00Z", sys_days{1900y / January / 1}},
        {"2199-12-31T23:59:59Z", sys_days{2199y / December / 31} + 23h + 59min + 59s},
        {"1899-12-31T23:59:59Z", std::nullopt},
        {"2200-01-01T00:00:00Z", std::nullopt},
        {"99999-01-01T00:00:00Z", std::nullopt},
        {"2027-02-30T12:00:00Z", std::nullopt},
        {"2027-01-03T24:00:00Z", std::nullopt},
        {"2027-01-03T12:00:00", std::nullopt},
        {"2027-01-03T12:00:00+15:00", std::nullopt},
        {"2027-01-03 12:00:00Z", std::nullopt},
        {"2027-01-03T12:00:00.Z", std::nullopt},
        {"2027-01-03T12:00:00Zjunk", std::nullopt},
        {"", std::nullopt},
    };
    for (const TimeCase& c : cases) {
        const auto read = parseGpxTime(c.text);
        // Stops at the first mismatch, so *read below is reached only when it holds a value.
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.text;
        if (c.expected) {
            EXPECT_EQ(time_point_cast<milliseconds>(*read), *c.expected) << c.text;
        }
    }
}

TEST(GpxTime, WritesUtcToTheMillisecondAndReadsItBack)
{
    const auto time = kNoon + 1h + 2min + 3s + 45ms;
    // The 45 ms must be padded to .045, since .45 would read back as 450 ms.
    EXPECT_EQ(gpxTimeText(time), "2027-01-03T13:02:03.045Z");
    EXPECT_EQ(parseGpxTime(gpxTimeText(time)), time);
}

}  // namespace
