/*
 * Checks how letters are set along a line, given its points and the advance of each letter.
 * fitTextOnPath centres the text on the line's length, turns round a line that would read
 * backwards, and returns a position and an angle for each letter, or nothing where the line is too
 * short or bends too much. The y axis points down, so positive angles turn clockwise.
 */
#include "ui/logic/TextOnPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// An arc round (0, 0) from `from` to `to` degrees clockwise from east, in
// one-degree steps.
std::vector<QPointF> arc(double radius, double from, double to)
{
    std::vector<QPointF> points;
    // Multiplying by the step lets one loop condition serve both directions and include the end.
    const double step = from < to ? 1 : -1;
    for (double angle = from; step * (to - angle) >= 0; angle += step) {
        const double radians = angle * std::numbers::pi / 180;
        points.emplace_back(radius * std::cos(radians), radius * std::sin(radians));
    }
    return points;
}

TEST(TextOnPath, FitsOnlyWhereTheLineIsLongAndStraightEnough)
{
    const std::vector<double> fiveLetters(5, 10.0);
    struct Case {
        std::string what;
        std::vector<QPointF> path;
        bool fits;
    };
    // The text is 50 long. On the first cornered line it covers 15 to 65 of 80, across the corner
    // at 40; on the second 55 to 105 of 160, short of the corner at 120. On the radius of 18 a
    // letter turns 10 / 18 radians, about 32 degrees.
    const Case cases[] = {
        {"a straight line with room", {{0, 0}, {100, 0}}, true},
        {"exactly as long as the text", {{0, 0}, {50, 0}}, true},
        {"shorter than the text", {{0, 0}, {49, 0}}, false},
        {"a corner under the text", {{0, 0}, {40, 0}, {40, 40}}, false},
        {"a corner beyond the text", {{0, 0}, {120, 0}, {120, 40}}, true},
        {"a gentle curve", arc(200, -80, -100), true},
        {"a bend tighter than a letter may turn", arc(18, 0, 180), false},
        {"a single point", {{5, 5}}, false},
        {"no length", {{5, 5}, {5, 5}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitTextOnPath(c.path, fiveLetters).has_value(), c.fits) << c.what;
    EXPECT_FALSE(fitTextOnPath(cases[0].path, {}).has_value()) << "no letters";
    // Letters that each turn little, round so much of a loop that those at
    // its ends would stand on their heads.
    EXPECT_TRUE(fitTextOnPath(arc(12, 240, -60), std::vector<double>(6, 5.0)));
    // Ten letters cover 50 / 12 radians, so the end ones lean about 107 degrees; with six they
    // lean about 60.
    EXPECT_FALSE(fitTextOnPath(arc(12, 240, -60), std::vector<double>(10, 5.0)));
}

TEST(TextOnPath, TheTextIsCentredOnTheLineAndReadsLeftToRight)
{
    const std::vector<double> advances{10, 20, 10};
    struct Case {
        std::string what;
        std::vector<QPointF> path;
        std::vector<QPointF> middles;
        double angle;
    };
    // The 40 of text starts at 30 on a line of 100, so the middles are at 35, 50 and 65. From (0,
    // 100) towards (60, 20), 35 along is (21, 72).
    const Case cases[] = {
        {"eastward", {{0, 5}, {100, 5}}, {{35, 5}, {50, 5}, {65, 5}}, 0},
        {"westward, taken backwards", {{100, 5}, {0, 5}}, {{35, 5}, {50, 5}, {65, 5}}, 0},
        {"rising to the east", {{0, 100}, {60, 20}}, {{21, 72}, {30, 60}, {39, 48}}, -53.130102},
        {"rising to the west, taken backwards", {{60, 100}, {0, 20}}, {{21, 48}, {30, 60}, {39, 72}}, 53.130102},
    };
    for (const Case& c : cases) {
        const auto glyphs = fitTextOnPath(c.path, advances);
        ASSERT_TRUE(glyphs) << c.what;
        ASSERT_EQ(glyphs->size(), advances.size());
        for (std::size_t i = 0; i < advances.size(); ++i) {
            EXPECT_NEAR((*glyphs)[i].at.x(), c.middles[i].x(), 1e-9) << c.what << i;
            EXPECT_NEAR((*glyphs)[i].at.y(), c.middles[i].y(), 1e-9) << c.what << i;
            EXPECT_NEAR((*glyphs)[i].angle, c.angle, 1e-6) << c.what << i;
        }
    }
}

TEST(TextOnPath, TheMiddleIsHalfWayAlongTheLine)
{
    const std::vector<QPointF> bent{{0, 0}, {30, 0}, {30, 10}};
    EXPECT_EQ(middleOf(bent), QPointF(20, 0));
    EXPECT_EQ(middleOf(std::vector<QPointF>{{4, 5}}), QPointF(4, 5));
}

TEST(TextOnPath, LettersFollowACurveOneChordEach)
{
    // A quarter of a wide circle, down and to the right: each letter turns
    // a little further clockwise than the one before it.
    const auto glyphs = fitTextOnPath(arc(300, -135, -45), std::vector<double>(8, 12.0));
    ASSERT_TRUE(glyphs);
    for (std::size_t i = 1; i < glyphs->size(); ++i) {
        EXPECT_GT((*glyphs)[i].angle, (*glyphs)[i - 1].angle);
        EXPECT_GT((*glyphs)[i].at.x(), (*glyphs)[i - 1].at.x());
        // A letter sits at the middle of its chord, inside the arc by about 12 * 12 / (8 * 300) =
        // 0.06, hence the tolerance.
        EXPECT_NEAR(std::hypot((*glyphs)[i].at.x(), (*glyphs)[i].at.y()), 300, 0.1);
    }
    // Of eight letters these two flank the middle, so their angles cancel out.
    EXPECT_NEAR(((*glyphs)[3].angle + (*glyphs)[4].angle) / 2, 0, 1e-6) << "centred on the arc's middle";
}

}  // namespace
