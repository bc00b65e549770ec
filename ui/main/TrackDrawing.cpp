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
    tiles_.clear();
    grid_ = {};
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
        tiles_.clear();
        grid_ = {};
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
    if (grid_.level == level) {
        tiles_.clear();
        grid_ = {};
    }
    TrackLine& line = levels_.front().line;
    for (const std::vector<MapCoordinate>& segment : segments_)
        for (std::size_t index = 0; index < segment.size(); ++index)
            line.append(segment[index], index == 0);
    return levels_.front();
}

void TrackDrawing::updatePaths(Level& level)
{
    const std::span<const TrackLine::Piece> pieces = level.line.pieces();
    // Only the last piece changes once made.
    const std::size_t from = level.paths.empty() ? 0 : level.paths.size() - 1;
    level.paths.resize(pieces.size());
    for (std::size_t index = from; index < pieces.size(); ++index) {
        const TrackLine::Piece& piece = pieces[index];
        Kept& kept = level.paths[index];
        if (kept.revision == piece.revision)
            continue;
        if (grid_.level == level.line.level())
            dropTiles(kept.bounds | piece.bounds);
        // From the piece's corner: a deep level's world points run to hundreds of millions.
        const QPointF corner = piece.bounds.topLeft();
        QPainterPath path;
        path.moveTo(piece.points.front() - corner);
        for (std::size_t point = 1; point < piece.points.size(); ++point)
            path.lineTo(piece.points[point] - corner);
        kept.path.swap(path);
        kept.bounds = piece.bounds;
        kept.revision = piece.revision;
        ++pathsBuilt_;
    }
}

namespace {

std::uint64_t tileKey(qint64 x, qint64 y)
{
    return static_cast<std::uint64_t>(x) << 32 | static_cast<std::uint32_t>(y);
}

bool overlaps(const QRectF& a, const QRectF& b)
{
    return a.right() >= b.left() && a.left() <= b.right() && a.bottom() >= b.top() && a.top() <= b.bottom();
}

}  // namespace

void TrackDrawing::dropTiles(const QRectF& area)
{
    const QRectF reached = area.adjusted(-grid_.reach, -grid_.reach, grid_.reach, grid_.reach);
    for (auto x = qint64(std::floor(reached.left() / grid_.side));
         x <= qint64(std::floor(reached.right() / grid_.side)); ++x)
        for (auto y = qint64(std::floor(reached.top() / grid_.side));
             y <= qint64(std::floor(reached.bottom() / grid_.side)); ++y)
            tiles_.remove(tileKey(x, y));
}

const QImage* TrackDrawing::tile(Level& level, qint64 x, qint64 y, double pixelsPerPoint, const TrackStyle& style)
{
    const std::uint64_t key = tileKey(x, y);
    if (const QImage* kept = tiles_.object(key))
        return kept->isNull() ? nullptr : kept;
    const QRectF area(x * grid_.side, y * grid_.side, grid_.side, grid_.side);
    const QRectF reached = area.adjusted(-grid_.reach, -grid_.reach, grid_.reach, grid_.reach);
    std::vector<const Kept*> under;
    for (const Kept& kept : level.paths)
        if (overlaps(kept.bounds, reached))
            under.push_back(&kept);
    if (under.empty()) {
        tiles_.insert(key, new QImage, 64);
        return nullptr;
    }
    const int pixels = static_cast<int>(std::lround(kTileSide * pixelsPerPoint));
    auto* image = new QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / grid_.side, pixels / grid_.side);
    painter.translate(-area.topLeft());
    // Every casing under every line, so that the line runs on unbroken where it crosses itself.
    for (const auto& [colour, width] :
         {std::pair{style.casing, style.casingWidth}, std::pair{style.line, style.lineWidth}}) {
        // Cosmetic: widths in pixels whatever the painter's scale. Bevelled:
        // a day of fixes a metre apart is joins all along, and round ones
        // stroke at half the speed for no difference seen.
        QPen pen(colour, width * pixelsPerPoint, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
        pen.setCosmetic(true);
        painter.setPen(pen);
        for (const Kept* kept : under) {
            painter.translate(kept->bounds.topLeft());
            painter.drawPath(kept->path);
            painter.translate(-kept->bounds.topLeft());
        }
    }
    painter.end();
    ++tilesStroked_;
    tiles_.insert(key, image, qsizetype(pixels) * pixels * 4);
    return tiles_.object(key);
}

void TrackDrawing::draw(QPainter& painter, const MercatorCamera& camera, double pixelsPerPoint, const TrackStyle& style)
{
    if (!start())
        return;
    Level& level = levelOf(levelFor(camera.zoom()), pixelsPerPoint);
    const double scale = std::exp2(camera.zoom() - level.line.level());
    if (grid_.level != level.line.level() || grid_.zoom != camera.zoom()) {
        tiles_.clear();
        grid_ = {level.line.level(), camera.zoom(), kTileSide / scale, style.casingWidth / scale};
    }
    updatePaths(level);
    const QSizeF viewport = camera.viewportSize();
    const QPointF middle = level.line.worldPoint(camera.target());
    const QPointF corner = middle - QPointF(viewport.width(), viewport.height()) / 2 / scale;
    const QRectF shown(corner, viewport / scale);
    painter.save();
    // In the view's pixels, on whole ones: a tile is copied, not resampled.
    const QTransform toPixels = painter.transform();
    painter.resetTransform();
    for (auto x = qint64(std::floor(shown.left() / grid_.side)); x <= qint64(std::floor(shown.right() / grid_.side));
         ++x) {
        for (auto y = qint64(std::floor(shown.top() / grid_.side));
             y <= qint64(std::floor(shown.bottom() / grid_.side)); ++y) {
            const QImage* image = tile(level, x, y, pixelsPerPoint, style);
            if (!image)
                continue;
            const QPointF at = toPixels.map((QPointF(x, y) * grid_.side - corner) * scale);
            painter.drawImage(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), *image);
        }
    }
    painter.restore();
}
