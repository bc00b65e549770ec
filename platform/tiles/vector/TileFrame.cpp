/*
 * Maps a layer's grid points to image pixels and cuts shapes to what a drawn tile needs. Each
 * shape goes through a placing step that fills a shared point buffer and compares its bounds with
 * a rectangle, so that shapes outside are dropped and shapes wholly inside are added to a path
 * uncut. The buffer holds one shape at a time, so its points must be used before the next is
 * placed.
 */
#include "platform/tiles/vector/TileFrame.h"

#include "platform/tiles/Clip.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

// Calls `start(p)` where a piece of the line inside `clip` begins and
// `extend(p)` for each further point of it.
template <typename Start, typename Extend>
void clipLine(const QPolygonF& points, const QRectF& clip, Start start, Extend extend)
{
    // Consecutive segments join into one piece only while the line stays inside; leaving the clip
    // closes the piece and coming back starts another.
    bool open = false;  // the piece so far ends where this segment starts
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF a = points[i];
        const QPointF b = points[i + 1];
        const auto part = clipSegment(a, b, clip);
        if (!part) {
            open = false;
            continue;
        }
        const auto [enter, leave] = *part;
        if (!open || enter > 0)
            start(enter > 0 ? a + (b - a) * enter : a);
        extend(leave < 1 ? a + (b - a) * leave : b);
        open = leave >= 1;
    }
}

// Twice the ring's area, positive when it turns clockwise on the screen.
double signedArea(const QPolygonF& ring)
{
    double sum = 0;
    for (qsizetype i = 0, n = ring.size(); i < n; ++i) {
        const QPointF a = ring[i];
        const QPointF b = ring[(i + 1) % n];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum;
}

}  // namespace

TileFrame::TileFrame(TileKey source, TileKey drawn, std::uint32_t extent, int pixels, double reach)
    : pixels_(pixels), clip_(-reach, -reach, pixels + 2 * reach, pixels + 2 * reach)
{
    // One zoom deeper doubles the scale: with extent 4096 and 256 pixels it is 0.125 pixels a
    // unit. The right-hand child has an origin of 256 across, so grid x 2048 lands on pixel 0.
    const double factor = std::exp2(drawn.z - source.z);
    scale_ = pixels * factor / extent;
    origin_ = QPointF((drawn.x - source.x * factor) * pixels, (drawn.y - source.y * factor) * pixels);
}

TileFrame::Placed TileFrame::place(const TilePath& path, const QRectF& clip)
{
    points_.resize(static_cast<qsizetype>(path.size()));
    if (path.empty())
        return Placed::Missing;
    double left = INFINITY;
    double right = -INFINITY;
    double top = INFINITY;
    double bottom = -INFINITY;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const QPointF p = at(path[i]);
        points_[static_cast<qsizetype>(i)] = p;
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // Bounds that just touch the clip are not missing. Crossing bounds may still belong to a line
    // that passes a corner outside, for which the cut yields nothing.
    if (right < clip.left() || left > clip.right() || bottom < clip.top() || top > clip.bottom())
        return Placed::Missing;
    if (left >= clip.left() && right <= clip.right() && top >= clip.top() && bottom <= clip.bottom())
        return Placed::Inside;
    return Placed::Crossing;
}

void TileFrame::addLine(QPainterPath& path, const TilePath& line)
{
    switch (place(line, clip_)) {
    case Placed::Missing:
        return;
    case Placed::Inside:
        path.addPolygon(points_);
        return;
    case Placed::Crossing:
        clipLine(
            points_, clip_, [&](QPointF p) { path.moveTo(p); }, [&](QPointF p) { path.lineTo(p); });
        return;
    }
}

void TileFrame::addRing(QPainterPath& path, const TilePath& ring, bool outer)
{
    const Placed placed = place(ring, clip_);
    if (placed == Placed::Missing)
        return;
    if (placed == Placed::Crossing)
        points_ = clipRing(std::move(points_), clip_);
    // A cut can leave too few points to enclose an area.
    if (points_.size() < 3)
        return;
    // Reversed after the cut, so the direction is judged on the points that are really drawn.
    if ((signedArea(points_) > 0) != outer)
        std::reverse(points_.begin(), points_.end());
    path.addPolygon(points_);
    path.closeSubpath();
}

void TileFrame::addPolygon(QPainterPath& path, const TilePolygon& polygon)
{
    addRing(path, polygon.outer, true);
    for (const auto& inner : polygon.inners)
        addRing(path, inner, false);
}

std::vector<QPolygonF> TileFrame::piecesInside(const TilePath& line)
{
    std::vector<QPolygonF> pieces;
    const QRectF image(0, 0, pixels_, pixels_);
    if (place(line, image) == Placed::Missing)
        return pieces;
    // A piece is always started before it is extended, so `back()` has one to add to.
    clipLine(
        points_, image, [&](QPointF p) { pieces.push_back({p}); }, [&](QPointF p) { pieces.back().push_back(p); });
    std::erase_if(pieces, [](const QPolygonF& piece) { return piece.size() < 2; });
    return pieces;
}

}  // namespace platform
