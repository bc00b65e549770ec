/*
 * Builds a track's line piece by piece as its points arrive. append() either extends open_, the
 * unsimplified points of the last piece, or closes that piece and starts another. Simplifying is
 * put off until the pieces are read or the last one is closed; stale_ marks that it lags behind
 * open_.
 */
#include "ui/logic/TrackLine.h"

#include "ui/logic/LineSimplification.h"
#include "ui/logic/MercatorCamera.h"

#include <algorithm>
#include <cmath>

namespace {

// QRectF's union skips empty rectangles, as a single point's is.
QRectF widened(const QRectF& bounds, QPointF point)
{
    return QRectF(QPointF(std::min(bounds.left(), point.x()), std::min(bounds.top(), point.y())),
                  QPointF(std::max(bounds.right(), point.x()), std::max(bounds.bottom(), point.y())));
}

QRectF boundsOf(std::span<const QPointF> points)
{
    QRectF bounds(points.front(), points.front());
    for (const QPointF& point : points)
        bounds = widened(bounds, point);
    return bounds;
}

}  // namespace

TrackLine::TrackLine(int level, double tolerance)
    : level_(level), tolerance_(tolerance), worldSize_(MercatorCamera::kTileSize * std::exp2(level))
{
}

QPointF TrackLine::worldPoint(MapCoordinate coordinate) const
{
    return MercatorCamera::worldPoint(coordinate) * worldSize_;
}

void TrackLine::append(MapCoordinate coordinate, bool startsSegment)
{
    const QPointF point = worldPoint(coordinate);
    if (!open_.empty() && !startsSegment) {
        const QRectF grown = widened(openBounds_, point);
        if (open_.size() < kPiecePoints && grown.width() <= kPieceExtent && grown.height() <= kPieceExtent) {
            open_.push_back(point);
            openBounds_ = grown;
            stale_ = true;
            return;
        }
    }
    const bool joined = !open_.empty() && !startsSegment;
    // Copied before closeLast() empties open_. The new piece begins with the old one's last point,
    // so the two meet without a gap.
    const QPointF joint = joined ? open_.back() : point;
    closeLast();
    open_ = joined ? std::vector<QPointF>{joint, point} : std::vector<QPointF>{point};
    openBounds_ = widened(QRectF(joint, joint), point);
    // Added only after closeLast(), which writes its result into pieces_.back().
    pieces_.emplace_back();
    stale_ = true;
}

void TrackLine::closeLast()
{
    // On the first append stale_ is still false, so pieces_.back() is not touched while there are
    // no pieces.
    if (stale_)
        simplifyLast();
    open_.clear();
}

std::span<const TrackLine::Piece> TrackLine::pieces()
{
    if (stale_)
        simplifyLast();
    return pieces_;
}

void TrackLine::simplifyLast()
{
    Piece& last = pieces_.back();
    last.points = simplifyLine(open_, tolerance_);
    last.bounds = boundsOf(last.points);
    // One counter serves all pieces, so no two results share a revision.
    last.revision = ++revisions_;
    stale_ = false;
}
