#include "ui/main/TrackDrawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

int TrackDrawing::levelFor(double zoom)
{
    // Within a hair of a whole zoom, that zoom: no level twice as fine for
    // a rounding error.
    const int level = static_cast<int>(std::ceil(zoom - 1e-6));
    return std::clamp(level, static_cast<int>(MercatorCamera::kMinZoom), static_cast<int>(MercatorCamera::kMaxZoom));
}

void TrackDrawing::setTrack(const Track& track)
{
    clear();
    follow(track);
}

bool TrackDrawing::follow(const Track& track)
{
    bool changed = !isExtendedBy(track);
    if (changed)
        clear();
    for (std::size_t index = 0; index < track.segments.size(); ++index) {
        if (index == segments_.size())
            segments_.emplace_back();
        const std::vector<TrackPoint>& segment = track.segments[index];
        for (std::size_t point = segments_[index].size(); point < segment.size(); ++point) {
            append({segment[point].latitude, segment[point].longitude});
            changed = true;
        }
    }
    return changed;
}

// The drawn segments all there, the last perhaps grown, the others as they were.
bool TrackDrawing::isExtendedBy(const Track& track) const
{
    if (track.segments.size() < segments_.size())
        return false;
    for (std::size_t index = 0; index < segments_.size(); ++index) {
        const std::size_t drawn = segments_[index].size();
        const std::size_t now = track.segments[index].size();
        if (now < drawn || (now != drawn && index + 1 < segments_.size()))
            return false;
    }
    if (segments_.empty() || segments_.front().empty())
        return true;
    const TrackPoint& first = track.segments.front().front();
    return segments_.front().front() == MapCoordinate{first.latitude, first.longitude};
}

void TrackDrawing::append(MapCoordinate coordinate)
{
    const bool starts = segments_.back().empty();
    segments_.back().push_back(coordinate);
    for (Level& level : levels_)
        level.line.append(coordinate, starts);
}

void TrackDrawing::clear()
{
    segments_.clear();
    levels_.clear();
}

std::optional<MapCoordinate> TrackDrawing::start() const
{
    for (const std::vector<MapCoordinate>& segment : segments_)
        if (!segment.empty())
            return segment.front();
    return std::nullopt;
}

TrackDrawing::Level& TrackDrawing::levelOf(int level, double pixelsPerPoint)
{
    // Half a pixel of this screen, in points.
    const double tolerance = 0.5 / pixelsPerPoint;
    if (tolerance != tolerance_) {
        levels_.clear();
        tolerance_ = tolerance;
    }
    const auto found =
        std::find_if(levels_.begin(), levels_.end(), [&](const Level& kept) { return kept.line.level() == level; });
    if (found != levels_.end()) {
        levels_.splice(levels_.begin(), levels_, found);
        return levels_.front();
    }
    if (levels_.size() == kKeptLevels)
        levels_.pop_back();
    levels_.push_front(Level{TrackLine(level, tolerance), {}});
    ++levelsBuilt_;
    TrackLine& line = levels_.front().line;
    for (const std::vector<MapCoordinate>& segment : segments_)
        for (std::size_t index = 0; index < segment.size(); ++index)
            line.append(segment[index], index == 0);
    return levels_.front();
}

const QPainterPath& TrackDrawing::pathOf(Level& level, std::size_t index, const TrackLine::Piece& piece)
{
    Kept& kept = level.paths[index];
    if (kept.revision != piece.revision) {
        // From the piece's corner: a deep level's world points run to hundreds of millions.
        const QPointF corner = piece.bounds.topLeft();
        QPainterPath path;
        path.moveTo(piece.points.front() - corner);
        for (std::size_t point = 1; point < piece.points.size(); ++point)
            path.lineTo(piece.points[point] - corner);
        kept.path.swap(path);
        kept.revision = piece.revision;
        ++pathsBuilt_;
    }
    return kept.path;
}

void TrackDrawing::draw(QPainter& painter, const MercatorCamera& camera, double pixelsPerPoint, const TrackStyle& style)
{
    if (segments_.empty())
        return;
    Level& level = levelOf(levelFor(camera.zoom()), pixelsPerPoint);
    const double scale = std::exp2(camera.zoom() - level.line.level());
    const QSizeF viewport = camera.viewportSize();
    const QPointF middle = level.line.worldPoint(camera.target());
    // The view in the level's world points, and as far round it as the casing reaches.
    const double reach = style.casingWidth / scale;
    const QRectF shown = QRectF(middle.x() - viewport.width() / 2 / scale, middle.y() - viewport.height() / 2 / scale,
                                viewport.width() / scale, viewport.height() / scale)
                             .adjusted(-reach, -reach, reach, reach);
    std::vector<std::pair<QPointF, const QPainterPath*>> drawn;
    const std::span<const TrackLine::Piece> pieces = level.line.pieces();
    level.paths.resize(pieces.size());
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        const QRectF& bounds = pieces[index].bounds;
        if (bounds.right() >= shown.left() && bounds.left() <= shown.right() && bounds.bottom() >= shown.top() &&
            bounds.top() <= shown.bottom())
            drawn.emplace_back(bounds.topLeft() - middle, &pathOf(level, index, pieces[index]));
    }
    if (drawn.empty())
        return;
    painter.save();
    painter.translate(viewport.width() / 2, viewport.height() / 2);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Cosmetic: widths in pixels whatever the painter's scale.
    for (const auto& [colour, width] :
         {std::pair{style.casing, style.casingWidth}, std::pair{style.line, style.lineWidth}}) {
        QPen pen(colour, width * pixelsPerPoint, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setCosmetic(true);
        painter.setPen(pen);
        for (const auto& [corner, path] : drawn) {
            painter.translate(corner);
            painter.drawPath(*path);
            painter.translate(-corner);
        }
    }
    painter.restore();
}
