#include "ui/logic/BubbleLevel.h"
#include "ui/logic/CompassGeometry.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(CompassGeometry, CardRotationUsesTheScreensConstants)
{
    // A heading d gives 6.28 - d / 180 * 3.14, so 90 gives 4.71. Full pi would miss the 1e-12
    // tolerance.
    EXPECT_NEAR(CompassGeometry::cardRotation(0), 6.28, 1e-12);
    EXPECT_NEAR(CompassGeometry::cardRotation(90), 4.71, 1e-12);
    EXPECT_NEAR(CompassGeometry::cardRotation(180), 3.14, 1e-12);
    EXPECT_NEAR(CompassGeometry::cardRotation(360), 0, 1e-12);
}

TEST(CompassGeometry, ArcEndAngleAndDirection)
{
    struct Case {
        float heading;
        float mark;
        float endAngle;
        bool clockwise;
    };
    const Case cases[] = {
        {30, 10, 250, true},                         // a 20 degree arc left of the top
        {350, 10, -70, false},                       // a 20 degree arc right of the top
        {200, 10, 80, false},                        // the shorter way, 170 degrees
        {10, 30, 290, false},  {0, 100, 10, false},  // 370 wraps once
        {100, 10, 180, true},  {190, 10, 90, true},  // both bounds are clockwise
        {10, 10, 270, true},
    };
    for (const Case& c : cases) {
        const HeadingArc arc = CompassGeometry::arc(c.heading, c.mark);
        EXPECT_FLOAT_EQ(arc.endAngle, c.endAngle) << c.heading << " " << c.mark;
        EXPECT_EQ(arc.clockwise, c.clockwise) << c.heading << " " << c.mark;
        EXPECT_NEAR(arc.startRadians, c.endAngle * 3.141592653589793 / 180, 1e-6);
        EXPECT_DOUBLE_EQ(arc.endRadians, 4.71238898038469);
    }
}

TEST(CompassGeometry, MarkerPointsAtTheMarkWhileItsNumberStaysUpright)
{
    EXPECT_NEAR(CompassGeometry::markerRotation(30, 10), 6.28 - 20.0 / 180 * 3.14, 1e-6);
    EXPECT_NEAR(CompassGeometry::markNumberRotation(30, 10), 6.28 + 20.0 / 180 * 3.14, 1e-6);
    // The number turns back by what the marker turns, so the two add up to 2 * 6.28.
    EXPECT_NEAR(CompassGeometry::markerRotation(30, 10) + CompassGeometry::markNumberRotation(30, 10), 12.56, 1e-6);
}

TEST(CompassGeometry, ShortestTurnGoesTheShortWayRound)
{
    const double pi = std::numbers::pi;
    const struct {
        double from;
        double to;
        double turn;
    } cases[] = {
        {0, 1, 1},
        {1, 0, -1},
        {0.1, 2 * pi - 0.1, -0.2},  // across zero, backwards
        {2 * pi - 0.1, 0.1, 0.2},   // across zero, forwards
        {6.28, 4.71, -1.57},        // north to east on the card
        {0, pi + 0.1, -(pi - 0.1)},
        {0, 4 * pi + 0.5, 0.5},  // whole turns drop out
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CompassGeometry::shortestTurn(c.from, c.to), c.turn, 1e-12) << c.from << " -> " << c.to;
}

TEST(BubbleLevel, SetUpFromTheLayout)
{
    const BubbleLevel level({100, 100}, {38, 38, 24, 24});
    EXPECT_EQ(level.cordLength(), 100);
    EXPECT_EQ(level.cordScale(), 5);
    EXPECT_EQ(level.relativeX(), 38);
    EXPECT_EQ(level.relativeY(), 38);
}

TEST(BubbleLevel, SamplesMoveTheBubbleAndStopAtTheEdges)
{
    struct Case {
        double ax;
        double ay;
        QPointF origin;
    };
    // Field 100 points wide (scale 5 points per unit), bubble 20 points, centred at 40.
    const Case cases[] = {
        {0.02, -0.02, {40, 40}},  // within 0.03 g: centred
        {1, 0, {0, 40}},          // 40 - 50 raised to 0
        {-1, 0, {80, 40}},        // 40 + 50 stopped at 100 - 20
        {0, 0.5, {40, 65}},       // y moves with ay
        {0, -0.5, {40, 15}},     {0.1, 0.04, {35, 42}}, {std::nan(""), 0, {40, 40}},
    };
    for (const Case& c : cases) {
        BubbleLevel level({100, 100}, {40, 40, 20, 20});
        const QRectF frame = level.sample(c.ax, c.ay);
        EXPECT_EQ(frame.topLeft(), c.origin) << c.ax << " " << c.ay;
        EXPECT_EQ(frame.size(), QSizeF(20, 20));
    }
    BubbleLevel level({100, 100}, {40, 40, 20, 20});
    level.sample(0.02, 0);
    EXPECT_FLOAT_EQ(level.accelX(), 0.2f);
}

TEST(BubbleLevel, TheFieldsWidthBoundsTheVerticalAxisToo)
{
    BubbleLevel level({100, 60}, {40, 20, 20, 20});
    // 20 + 2 * 10 * 5 = 120 is stopped at the width less the bubble, 100 - 20 = 80.
    EXPECT_EQ(level.sample(0, 2).topLeft(), QPointF(40, 80));
}

}  // namespace

namespace {

// The card shows true north, or magnetic north with the declination (true
// less magnetic heading) taken off: 3° east here.
TEST(CompassGeometry, ABearingOnTheCardFollowsItsNorth)
{
    struct Case {
        double bearing;
        bool trueNorth;
        double onCard;
    };
    const Case cases[] = {
        {245, true, 245}, {245, false, 242}, {1, false, 358}, {359, true, 359}, {358.5, false, 355.5}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CompassGeometry::bearingOnCard(c.bearing, 93, 90, c.trueNorth), c.onCard) << c.bearing;
    // A declination west.
    EXPECT_DOUBLE_EQ(CompassGeometry::bearingOnCard(359, 88, 90, false), 1);
}

}  // namespace
