/*
 * Checks that a line loses the points that do not stand out of a tolerance, and that TrackLine
 * keeps a growing track as a series of simplified pieces. Points are appended one at a time, with
 * a flag that opens a new segment. A new segment, the extent or the point count starts another
 * piece, and a piece's revision changes when a point is added to it.
 */
#include "ui/logic/LineSimplification.h"
#include "ui/logic/TrackLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Line = std::vector<QPointF>;

TEST(LineSimplification, KeepsWhatStandsOutOfTheToleranceAndNothingElse)
{
    struct Case {
        const char* name;
        Line line;
        Line kept;
    };
    // On the way out and back the ends coincide, so (10, 0) is kept for its distance of 10 from
    // them; after that (5, 0.1) lies only 0.1 off the line and goes.
    const Case cases[] = {
        {"a straight line keeps its ends", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        {"a zig-zag above the tolerance keeps its corners",
         {{0, 0}, {2, 1}, {4, 0}, {6, 1}, {8, 0}},
         {{0, 0}, {2, 1}, {4, 0}, {6, 1}, {8, 0}}},
        {"wobbles below it go", {{0, 0}, {2, 0.4}, {4, -0.4}, {6, 0.3}, {8, 0}}, {{0, 0}, {8, 0}}},
        {"a point just at it goes", {{0, 0}, {5, 0.5}, {10, 0}}, {{0, 0}, {10, 0}}},
        {"out and back keeps its turning point",
         {{0, 0}, {5, 0}, {10, 0}, {5, 0.1}, {0, 0}},
         {{0, 0}, {10, 0}, {0, 0}}},
        {"two points stay", {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
        {"one point stays", {{3, 4}}, {{3, 4}}},
        {"none", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(simplifyLine(c.line, 0.5), c.kept) << c.name;
}

// A tight spiral, the worst case: every point stands out, and all are kept.
TEST(LineSimplification, ALineOfPointsThatAllCountIsKeptWhole)
{
    Line spiral;
    // Neighbours are 0.3 radians apart, so at radius 100 a point stands about 4.5 off the chord
    // that would skip it.
    for (int index = 0; index < 4000; ++index) {
        const double angle = index * 0.3;
        spiral.emplace_back(std::cos(angle) * (10 + index), std::sin(angle) * (10 + index));
    }
    EXPECT_EQ(simplifyLine(spiral, 0.5).size(), spiral.size());
}

constexpr double kTolerance = 0.25;

// Points a few points apart at zoom 16, along a street going east.
std::vector<MapCoordinate> walkEast(int count, double step = 0.00001)
{
    std::vector<MapCoordinate> walk;
    // With the default step the latitude swings by a hundredth of it, which is too little to
    // survive simplification.
    for (int index = 0; index < count; ++index)
        walk.push_back({46.5 + (index % 2) * 1e-7, 8.0 + index * step});
    return walk;
}

TEST(TrackLine, PiecesStayWithinTheirExtentAndJoinEndToEnd)
{
    TrackLine line(16, kTolerance);
    const std::vector<MapCoordinate> walk = walkEast(3000);
    for (std::size_t index = 0; index < walk.size(); ++index)
        line.append(walk[index], index == 0);
    const auto pieces = line.pieces();
    ASSERT_GT(pieces.size(), 3u);
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        EXPECT_LE(pieces[index].bounds.width(), TrackLine::kPieceExtent);
        EXPECT_LE(pieces[index].bounds.height(), TrackLine::kPieceExtent);
        // A straight street: each piece its two ends.
        EXPECT_EQ(pieces[index].points.size(), 2u);
        // The joint is stored in both pieces, so drawing them one by one leaves no gap.
        if (index > 0) {
            EXPECT_EQ(pieces[index].points.front(), pieces[index - 1].points.back());
        }
    }
    EXPECT_EQ(pieces.front().points.front(), line.worldPoint(walk.front()));
    EXPECT_EQ(pieces.back().points.back(), line.worldPoint(walk.back()));
}

TEST(TrackLine, AnAppendedPointChangesTheLastPieceAlone)
{
    TrackLine line(16, kTolerance);
    for (const MapCoordinate& point : walkEast(3000))
        line.append(point, false);
    std::vector<std::uint64_t> before;
    for (const auto& piece : line.pieces())
        before.push_back(piece.revision);
    // The walk ends at longitude 8.02999, so this point carries on one step east and falls in the
    // same last piece.
    line.append({46.5005, 8.03}, false);
    const auto after = line.pieces();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t index = 0; index + 1 < after.size(); ++index)
        EXPECT_EQ(after[index].revision, before[index]) << index;
    EXPECT_NE(after.back().revision, before.back());
    EXPECT_EQ(after.back().points.back(), line.worldPoint({46.5005, 8.03}));
}

TEST(TrackLine, ASegmentStartsAPieceOfItsOwnAndAPieceHoldsABoundedNumberOfPoints)
{
    TrackLine line(3, kTolerance);
    line.append({46.5, 8.0}, true);
    line.append({46.6, 8.1}, false);
    line.append({47.0, 9.0}, true);
    ASSERT_EQ(line.pieces().size(), 2u);
    // No joint is shared across the start of a segment: the piece holds the new point alone.
    EXPECT_EQ(line.pieces()[1].points, Line{line.worldPoint({47.0, 9.0})});
    // At zoom 3 a day's walk fits in a pixel: the count, not the extent, cuts it.
    for (std::size_t index = 0; index < 2 * TrackLine::kPiecePoints; ++index)
        line.append({47.0 + index * 1e-6, 9.0}, false);
    // The second segment now has 1 + 2 * kPiecePoints points, one more than two full pieces hold,
    // so it takes three; the first segment's piece is the fourth.
    EXPECT_EQ(line.pieces().size(), 4u);
}

}  // namespace
