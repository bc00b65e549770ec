/*
 * Paints onto a map what the user has recorded or chosen: two track lines, waypoint marks and a
 * line to a destination. The setters store new content and call the callback for a repaint; draw()
 * then layers the four in a fixed order, so that marks and destination lie above the tracks. Each
 * track has its own TrackDrawing, and a false from either is passed on to ask for another frame.
 */
#include "ui/main/TrackLayer.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// Stands before the two styles, which copy it when they are initialised, in the order of this
// file.
const QColor kDark(40, 22, 0);
const QColor kGoTo(255, 140, 0);

// The part of the line from `start` to `end` inside `area` (Liang–Barsky),
// none where it misses: far places lie millions of points off a deep zoom's
// view, beyond what the rasteriser takes.
std::optional<QLineF> clipped(QPointF start, QPointF end, const QRectF& area)
{
    const QPointF delta = end - start;
    double from = 0;
    double to = 1;
    const std::pair<double, double> edges[] = {{-delta.x(), start.x() - area.left()},
                                               {delta.x(), area.right() - start.x()},
                                               {-delta.y(), start.y() - area.top()},
                                               {delta.y(), area.bottom() - start.y()}};
    // Each edge narrows the part kept: with a negative p the line enters there, with a positive
    // one it leaves. From (-10, 5) to (30, 5), in an area 20 wide and 10 high at the origin, the
    // left edge gives 10/40 = 0.25 and the right 30/40 = 0.75, which leaves (0, 5) to (20, 5).
    for (const auto& [p, q] : edges) {
        if (p == 0) {
            if (q < 0)
                return std::nullopt;
            continue;
        }
        const double t = q / p;
        if (p < 0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
    }
    if (from > to)
        return std::nullopt;
    return QLineF(start + from * delta, start + to * delta);
}

}  // namespace

// A strong orange over a dark casing reads over streets, forest and imagery alike.
const TrackStyle TrackLayer::kRecordedStyle{QColor(255, 120, 0), kDark, 4, 7};
// A chosen track stands apart from the one being recorded.
const TrackStyle TrackLayer::kShownStyle{QColor(190, 60, 230), kDark, 4, 7};

void TrackLayer::followRecordedTrack(const Track& track)
{
    if (recorded_.follow(track))
        changed_();
}

void TrackLayer::setShownTrack(const Track& track)
{
    shown_.setTrack(track);
    changed_();
}

void TrackLayer::clearShownTrack()
{
    shown_.clear();
    changed_();
}

void TrackLayer::setWaypoints(std::vector<Waypoint> waypoints)
{
    waypoints_ = std::move(waypoints);
    changed_();
}

void TrackLayer::setGoTo(std::optional<MapCoordinate> place)
{
    if (place == goTo_)
        return;
    goTo_ = place;
    changed_();
}

bool TrackLayer::draw(QPainter& painter, const MercatorCamera& camera, double pixelsPerPoint,
                      std::optional<MapCoordinate> user)
{
    // Both are drawn before the results are combined; joined directly by &&, an unfinished first
    // track would keep the second from being drawn.
    const bool shownFinished = shown_.draw(painter, camera, pixelsPerPoint, kShownStyle);
    const bool recordedFinished = recorded_.draw(painter, camera, pixelsPerPoint, kRecordedStyle);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawWaypoints(painter, camera);
    if (goTo_ && user)
        drawGoTo(painter, camera, *user);
    painter.restore();
    return shownFinished && recordedFinished;
}

void TrackLayer::drawWaypoints(QPainter& painter, const MercatorCamera& camera)
{
    const QRectF view(QPointF(0, 0), camera.viewportSize());
    painter.setPen(QPen(kDark, 1.5));
    painter.setBrush(Qt::white);
    for (const Waypoint& waypoint : waypoints_) {
        const QPointF at = camera.pointForCoordinate({waypoint.point.latitude, waypoint.point.longitude});
        // A mark reaches 4.75 points from its middle with its outline, so the margin of 6 keeps
        // those cut by the edge.
        if (view.adjusted(-6, -6, 6, 6).contains(at))
            painter.drawEllipse(at, 4, 4);
    }
}

// Straight on the map: over a walk's distances the geodesic is as straight.
void TrackLayer::drawGoTo(QPainter& painter, const MercatorCamera& camera, MapCoordinate from)
{
    const QPointF end = camera.pointForCoordinate(*goTo_);
    // The margin of 10 hides the round ends of a clipped line and has room for the end mark, which
    // reaches 8 points.
    const QRectF area = QRectF(QPointF(0, 0), camera.viewportSize()).adjusted(-10, -10, 10, 10);
    const std::optional<QLineF> line = clipped(camera.pointForCoordinate(from), end, area);
    if (!line)
        return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kDark, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(*line);
    painter.setPen(QPen(kGoTo, 2.5, Qt::DashLine, Qt::RoundCap));
    painter.drawLine(*line);
    if (!area.contains(end))
        return;
    painter.setPen(QPen(kDark, 2));
    painter.setBrush(kGoTo);
    painter.drawEllipse(end, 7, 7);
}
