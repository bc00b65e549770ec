#include "ui/main/ArcView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Where the arc starts and how far it sweeps, in Qt's degrees, which grow
// counter-clockwise where screen angles grow clockwise.
struct Sweep {
    double start;
    double length;
};

Sweep sweepOf(const ArcShape& arc)
{
    const double start = arc.startRadians * 180 / std::numbers::pi;
    const double end = arc.endRadians * 180 / std::numbers::pi;
    double sweep = std::fmod(end - start, 360.0);
    if (arc.clockwise && sweep < 0)
        sweep += 360;
    if (!arc.clockwise && sweep > 0)
        sweep -= 360;
    return {-start, -sweep};
}

// In pieces that end on whole multiples of a piece's angle: every piece away
// from the ends is the same curve whatever the sweep, so an arc that changes
// at one end draws the same pixels everywhere else.
constexpr double kPiece = 10;

// Calls `piece` with the start and sweep of each piece, in Qt's degrees.
template <typename Piece>
void forEachPiece(Sweep sweep, Piece piece)
{
    const double end = sweep.start + sweep.length;
    for (double at = sweep.start; at != end;) {
        const double next = sweep.length > 0 ? std::min(end, (std::floor(at / kPiece) + 1) * kPiece)
                                             : std::max(end, (std::ceil(at / kPiece) - 1) * kPiece);
        piece(at, next - at);
        at = next;
    }
}

QRectF circleOf(const ArcShape& arc) { return {arc.position, QSizeF(2 * arc.radius, 2 * arc.radius)}; }

QPainterPath arcPath(const ArcShape& arc, Sweep sweep)
{
    const QRectF circle = circleOf(arc);
    QPainterPath path;
    path.arcMoveTo(circle, sweep.start);
    forEachPiece(sweep, [&](double start, double length) { path.arcTo(circle, start, length); });
    return path;
}

QRectF strokedBounds(const ArcShape& arc, Sweep sweep)
{
    QPainterPathStroker stroker;
    stroker.setWidth(arc.lineWidth);
    stroker.setCapStyle(Qt::FlatCap);
    return stroker.createStroke(arcPath(arc, sweep)).boundingRect();
}

bool sameCircle(const ArcShape& a, const ArcShape& b)
{
    return a.radius == b.radius && a.position == b.position && a.fillColor == b.fillColor &&
           a.strokeColor == b.strokeColor && a.lineWidth == b.lineWidth && a.clockwise == b.clockwise;
}

// The arcs share one end and their direction: they differ only by the stretch
// of the circle between their other ends, widened to the pieces it touches,
// whose curves that end's move redrew.
QRectF changedBetween(const ArcShape& was, const ArcShape& now)
{
    const Sweep before = sweepOf(was);
    const Sweep after = sweepOf(now);
    const bool sameStart = before.start == after.start;
    const double from = sameStart ? before.start + before.length : before.start;
    const double length = sameStart ? after.length - before.length : before.length - after.length;
    if (length == 0)
        return {};
    const double low = std::floor(std::min(from, from + length) / kPiece) * kPiece;
    const double high = std::ceil(std::max(from, from + length) / kPiece) * kPiece;
    return strokedBounds(now, {low, high - low});
}

}  // namespace

void ArcView::setCircle(const ArcShape& shape)
{
    if (circle_ == shape)
        return;
    const std::optional<ArcShape> was = circle_;
    circle_ = shape;
    area_.reset();
    // A fill or a new circle changes everything; an arc that only grows or
    // shrinks at one end, or at both, changes only around those ends.
    if (!was || !sameCircle(*was, shape) || shape.fillColor.alpha() != 0) {
        drawn_ = QPixmap();
        update();
        return;
    }
    ArcShape endMoved = *was;
    endMoved.endRadians = shape.endRadians;
    const QRect changed = pixelsReached(changedBetween(*was, endMoved) | changedBetween(endMoved, shape));
    stale_ |= changed;
    update(changed);
}

void ArcView::paintInPoints(QPainter& painter)
{
    if (!circle_)
        return;
    if (drawn_.isNull() || drawn_.size() != size() * devicePixelRatioF()) {
        drawn_ = QPixmap(size() * devicePixelRatioF());
        drawn_.setDevicePixelRatio(devicePixelRatioF());
        drawn_.fill(Qt::transparent);
        stale_ = rect();
        area_.reset();
    }
    if (!stale_.isEmpty())
        redrawStale();
    if (!area_)
        area_ = arcArea();
    painter.resetTransform();
    const double dpr = devicePixelRatioF();
    for (const QRect& part : *area_)
        painter.drawPixmap(part.topLeft(), drawn_, QRectF(QPointF(part.topLeft()) * dpr, QSizeF(part.size()) * dpr));
}

// Only the stretch that changed: elsewhere the pieces are the same curves.
void ArcView::redrawStale()
{
    QPainter painter(&drawn_);
    painter.setClipRect(stale_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(stale_, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixelsPerPoint(), pixelsPerPoint());
    const ArcShape& arc = *circle_;
    painter.setBrush(arc.fillColor);
    painter.setPen(QPen(arc.strokeColor, arc.lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(arcPath(arc, sweepOf(arc)));
    stale_ = QRect();
}

// Where the arc's stroke can reach, in pixels, piece by piece: the rest of
// the kept drawing is clear, and the pieces' boxes hug the thin stroke far
// more closely than the whole arc's.
QRegion ArcView::arcArea() const
{
    const ArcShape& arc = *circle_;
    const double half = arc.lineWidth / 2;
    const QRectF circle = circleOf(arc);
    QRegion area;
    forEachPiece(sweepOf(arc), [&](double start, double length) {
        QPainterPath piece;
        piece.arcMoveTo(circle, start);
        piece.arcTo(circle, start, length);
        area += pixelsReached(piece.boundingRect().adjusted(-half, -half, half, half));
    });
    return area & rect();
}
