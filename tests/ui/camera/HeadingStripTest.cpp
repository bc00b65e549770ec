/*
 * Checks where the heading strip puts its ticks and letters along a width of 320 points. A table
 * gives, for each heading, the degrees at the left edge and the offsets expected, and one loop
 * turns each offset into an x by the scale of width over 180. Two further tests pin single places
 * and the case of a zero range.
 */
#include "ui/camera/HeadingStrip.h"

#include <gtest/gtest.h>

namespace {

constexpr float kWidth = 320;
constexpr float kPerDegree = kWidth / 180;

struct Expected {
    const char* name;
    float heading;
    // The left edge, heading less 90 rounded to a whole degree: 10.4 gives -79.6, so -80.
    float lo;
    int firstOffset, lastOffset;                       // of the ticks drawn
    std::vector<std::pair<int, std::string>> letters;  // by offset
};

// Offsets are not wrapped at 360: from a left edge of 260, north stands at 360 and NE at 405.
const Expected kCases[] = {
    {"heading 0", 0, -90, -90, 90, {{-90, "W"}, {-45, "NW"}, {0, "N"}, {45, "NE"}, {90, "E"}}},
    {"heading 10.4: lo -80, hi 100", 10.4f, -80, -80, 100, {{-45, "NW"}, {0, "N"}, {45, "NE"}, {90, "E"}}},
    {"heading 350: lo 260, hi 440", 350, 260, 260, 440, {{270, "W"}, {315, "NW"}, {360, "N"}, {405, "NE"}}},
    {"heading 2.5: lo -88 away from zero", 2.5f, -88, -85, 90, {{-45, "NW"}, {0, "N"}, {45, "NE"}, {90, "E"}}},
    {"heading 3.5: lo -87, hi 94", 3.5f, -87, -85, 90, {{-45, "NW"}, {0, "N"}, {45, "NE"}, {90, "E"}}},
    {"heading 180", 180, 90, 90, 270, {{90, "E"}, {135, "SE"}, {180, "S"}, {225, "SW"}, {270, "W"}}},
    {"heading 359.9", 359.9f, 270, 270, 450, {{270, "W"}, {315, "NW"}, {360, "N"}, {405, "NE"}, {450, "E"}}},
};

TEST(HeadingStripTest, TicksAndLettersSitAtTheirOffsetsFromLo)
{
    for (const Expected& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto marks = HeadingStrip::marks(c.heading, 180, kWidth);
        // Ticks come every 5 degrees with both ends counted: -90 to 90 gives 180 / 5 + 1 = 37.
        ASSERT_EQ(marks.ticks.size(), std::size_t((c.lastOffset - c.firstOffset) / 5 + 1));
        for (std::size_t i = 0; i < marks.ticks.size(); ++i) {
            const int offset = c.firstOffset + 5 * int(i);
            EXPECT_FLOAT_EQ(marks.ticks[i].x, kPerDegree * (float(offset) - c.lo)) << offset;
            EXPECT_EQ(marks.ticks[i].isLong, offset % 30 == 0) << offset;
        }
        ASSERT_EQ(marks.letters.size(), c.letters.size());
        for (std::size_t i = 0; i < c.letters.size(); ++i) {
            const auto& [offset, text] = c.letters[i];
            EXPECT_EQ(marks.letters[i].text, text);
            EXPECT_FLOAT_EQ(marks.letters[i].x, kPerDegree * (float(offset) - c.lo)) << text;
            EXPECT_EQ(marks.letters[i].isNorth, text == "N");
        }
    }
}

TEST(HeadingStripTest, TheSpecialPlacesOfTheHeadings)
{
    const auto zero = HeadingStrip::marks(0, 180, kWidth);
    EXPECT_FLOAT_EQ(zero.letters.front().x, 0);      // W
    EXPECT_FLOAT_EQ(zero.letters[2].x, kWidth / 2);  // N
    EXPECT_FLOAT_EQ(zero.letters.back().x, kWidth);  // E
    EXPECT_FLOAT_EQ(HeadingStrip::marks(10.4f, 180, kWidth).ticks.front().x, 0);
    // The left edge is -88 and the first multiple of 5 inside is -85, 3 degrees in.
    EXPECT_FLOAT_EQ(HeadingStrip::marks(2.5f, 180, kWidth).ticks.front().x, 3 * kPerDegree);
    const auto west = HeadingStrip::marks(350, 180, kWidth);
    EXPECT_FLOAT_EQ(west.letters.front().x, 10 * kPerDegree);
    EXPECT_FLOAT_EQ(west.letters[2].x, 100 * kPerDegree);
}

TEST(HeadingStripTest, NoMarksWithoutARange)
{
    // A range of 0 gives no usable scale, so both lists must be empty.
    const auto marks = HeadingStrip::marks(45, 0, kWidth);
    EXPECT_TRUE(marks.ticks.empty());
    EXPECT_TRUE(marks.letters.empty());
}

}  // namespace
