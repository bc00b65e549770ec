#pragma once

#include "ui/logic/MapCoordinate.h"

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A track's line at one zoom level of the Web Mercator world, in that
// level's world points (MercatorCamera's: 256 * 2^level a side, the north
// west corner at 0, 0), cut into pieces so that a view draws only those it
// overlaps. A piece spans at most kPieceExtent points either way and at most
// kPiecePoints of the track's points, and is simplified on its own to
// `tolerance` (simplifyLine) with its ends kept, so that pieces join where
// they meet. Appending extends the last piece, the only one that changes: a
// piece is closed once full or as wide as it may be, or where a segment
// ends, and never simplified again. Main run loop only.
class TrackLine {
public:
    static constexpr double kPieceExtent = 256;
    static constexpr std::size_t kPiecePoints = 2048;

    struct Piece {
        std::vector<QPointF> points;  // simplified
        QRectF bounds;                // of `points`
        std::uint64_t revision = 0;   // another each time `points` change
    };

    TrackLine(int level, double tolerance);

    int level() const { return level_; }
    // Adds a point at the end of the line; `startsSegment`: not joined to
    // the point before (recording paused there).
    void append(MapCoordinate coordinate, bool startsSegment);
    // Every piece, the last simplified anew if points came since.
    std::span<const Piece> pieces();
    // Where a coordinate lies in this level's world points.
    QPointF worldPoint(MapCoordinate coordinate) const;

private:
    void closeLast();
    void simplifyLast();

    int level_;
    double tolerance_;
    double worldSize_;
    std::vector<Piece> pieces_;
    // The last piece's points as they came, and their bounds.
    std::vector<QPointF> open_;
    QRectF openBounds_;
    bool stale_ = false;
    std::uint64_t revisions_ = 0;
};
