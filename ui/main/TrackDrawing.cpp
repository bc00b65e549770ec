/*
 * Draws a track in stages that each keep their result: coordinates by segment, a simplified line
 * for each kept zoom level, a path for each piece of that line, and square images stroked from the
 * paths. New points enter through follow() and go at once only to levels already complete. draw()
 * picks the level, builds what it lacks, remakes changed paths, strokes missing tiles and copies
 * them, in that order, since each stage reads the one before. grid_ and standInGrid_ say what the
 * two tile caches hold; a level of -1 means nothing.
 */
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

// Appends the points beyond the count already held for each segment. append() writes to the last
// segment only, which is right because isExtendedBy() or clear() has made sure that no earlier one
// has points to gain.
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
    // Judged by counts and the very first point; the points between are not compared. With 5 and 3
    // points drawn, a track of 5 and 4, or of 5, 3 and 2, extends it; one of 6 and 3 does not, as
    // only the last drawn segment may grow.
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
    // A level still being built comes to it in turn.
    for (Level& level : levels_)
        if (level.appended == points_) {
            level.line.append(coordinate, starts);
            ++level.appended;
        }
    // Counted after the loop, which recognises a complete level by the old total.
    ++points_;
}

// Carries on where the last call stopped, counting through the segments as one row of points. With
// segments of 5 and 4 points and 7 appended, the first is passed over and the second continues at
// index 7 - 5 = 2.
bool TrackDrawing::build(Level& level, std::size_t budget)
{
    std::size_t before = 0;
    for (const std::vector<MapCoordinate>& segment : segments_) {
        for (std::size_t index = level.appended - std::min(level.appended, before);
             index < segment.size() && level.appended < before + segment.size(); ++index) {
            if (budget-- == 0)
                return false;
            level.line.append(segment[index], index == 0);
            ++level.appended;
        }
        before += segment.size();
    }
    return true;
}

void TrackDrawing::clear()
{
    segments_.clear();
    points_ = 0;
    levels_.clear();
    dropAllTiles();
}

void TrackDrawing::dropAllTiles()
{
    tiles_->clear();
    grid_ = {};
    standIns_->clear();
    standInGrid_ = {};
    finished_ = false;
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
    // At 2 pixels a point the tolerance is 0.25 points. On a screen of another density the kept
    // lines are simplified to the wrong tolerance and the tiles have the wrong number of pixels,
    // so all go.
    if (tolerance != tolerance_) {
        levels_.clear();
        dropAllTiles();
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
    // Tiles left from an earlier line of this level may lack points appended since that line was
    // given up, so they go with it.
    if (grid_.level == level) {
        tiles_->clear();
        grid_ = {};
    }
    if (standInGrid_.level == level) {
        standIns_->clear();
        standInGrid_ = {};
    }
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
        // The old bounds count as well as the new, since the line may have left tiles that still
        // show it; so this comes before kept.bounds is overwritten. Only a grid of this level
        // shares the units of the bounds.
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
        kept.points = piece.points.size();
        ++pathsBuilt_;
    }
}

namespace {

// Column in the upper 32 bits, row in the lower. Without the narrowing to 32 unsigned bits, a row
// of -1 would extend its sign over the column.
std::uint64_t tileKey(qint64 x, qint64 y)
{
    return static_cast<std::uint64_t>(x) << 32 | static_cast<std::uint32_t>(y);
}

// Touching edges count, and so do rectangles without width or height: a line running due east has
// bounds of no height, which QRectF::intersects() never reports.
bool overlaps(const QRectF& a, const QRectF& b)
{
    return a.right() >= b.left() && a.left() <= b.right() && a.bottom() >= b.top() && a.top() <= b.bottom();
}

}  // namespace

// Widened by the casing, which spills over the piece's bounds into tiles beside them. The grid
// must be set, as its side is divided by.
void TrackDrawing::dropTiles(const QRectF& area)
{
    const QRectF reached = area.adjusted(-grid_.reach, -grid_.reach, grid_.reach, grid_.reach);
    for (auto x = qint64(std::floor(reached.left() / grid_.side));
         x <= qint64(std::floor(reached.right() / grid_.side)); ++x)
        for (auto y = qint64(std::floor(reached.top() / grid_.side));
             y <= qint64(std::floor(reached.bottom() / grid_.side)); ++y)
            tiles_->remove(tileKey(x, y));
}

// Strokes one tile and hands its image to the cache. At 2 pixels a point it is 256 pixels wide and
// costs 262,144 bytes, so a cache of 24 MiB holds 96 of them.
void TrackDrawing::strokeTile(qint64 x, qint64 y, const std::vector<const Kept*>& under, double pixelsPerPoint,
                              const TrackStyle& style)
{
    const QRectF area(x * grid_.side, y * grid_.side, grid_.side, grid_.side);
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
    // Ended before the insert: the cache takes the image over and may delete it, which must not
    // happen under an active painter.
    painter.end();
    ++tilesStroked_;
    tiles_->insert(tileKey(x, y), image, qsizetype(pixels) * pixels * 4);
}

bool TrackDrawing::strokeTiles(Level& level, const QRectF& shown, bool budgeted, double pixelsPerPoint,
                               const TrackStyle& style)
{
    bool complete = true;
    for (auto x = qint64(std::floor(shown.left() / grid_.side)); x <= qint64(std::floor(shown.right() / grid_.side));
         ++x) {
        for (auto y = qint64(std::floor(shown.top() / grid_.side));
             y <= qint64(std::floor(shown.bottom() / grid_.side)); ++y) {
            if (tiles_->contains(tileKey(x, y)))
                continue;
            const QRectF area(x * grid_.side, y * grid_.side, grid_.side, grid_.side);
            const QRectF reached = area.adjusted(-grid_.reach, -grid_.reach, grid_.reach, grid_.reach);
            std::vector<const Kept*> under;
            std::size_t work = 0;
            for (const Kept& kept : level.paths)
                if (overlaps(kept.bounds, reached)) {
                    under.push_back(&kept);
                    work += kept.points;
                }
            if (under.empty()) {
                // A null image records that no line runs here, so the pieces are not searched
                // again on the next frame.
                tiles_->insert(tileKey(x, y), new QImage, 64);
                continue;
            }
            // The first tile of a frame goes through whatever its size, or one of more than 500
            // points would never be done. A tile too large is passed over without ending the loop:
            // after 300 points one of 250 waits, while one of 150 behind it still fits.
            if (budgeted && pointsStroked_ > 0 && pointsStroked_ + work > kStrokedPointsPerFrame) {
                complete = false;
                continue;
            }
            strokeTile(x, y, under, pixelsPerPoint, style);
            pointsStroked_ += work;
        }
    }
    return complete;
}

void TrackDrawing::copyTiles(QPainter& painter, const Tiles& tiles, const TileGrid& grid, const MercatorCamera& camera)
{
    // An unset grid has a side of 0, by which the loops divide.
    if (grid.level < 0)
        return;
    const double scale = std::exp2(camera.zoom() - grid.level);
    const double worldSize = MercatorCamera::kTileSize * std::exp2(grid.level);
    const QSizeF viewport = camera.viewportSize();
    const QPointF middle = MercatorCamera::worldPoint(camera.target()) * worldSize;
    const QPointF corner = middle - QPointF(viewport.width(), viewport.height()) / 2 / scale;
    const QRectF shown(corner, viewport / scale);
    // A stand-in's tiles grow or shrink by the zooms between.
    const double resized = std::exp2(camera.zoom() - grid.zoom);
    painter.save();
    // In the view's pixels, on whole ones: a tile is copied, not resampled.
    const QTransform toPixels = painter.transform();
    painter.resetTransform();
    for (auto x = qint64(std::floor(shown.left() / grid.side)); x <= qint64(std::floor(shown.right() / grid.side));
         ++x) {
        for (auto y = qint64(std::floor(shown.top() / grid.side)); y <= qint64(std::floor(shown.bottom() / grid.side));
             ++y) {
            const QImage* image = tiles.object(tileKey(x, y));
            if (!image || image->isNull())
                continue;
            const QPointF at = toPixels.map((QPointF(x, y) * grid.side - corner) * scale);
            // At the grid's own zoom the factor is exactly 1. Tiles stroked at zoom 14 and shown
            // at 15 are drawn at twice their size.
            if (resized == 1)
                painter.drawImage(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), *image);
            else
                painter.drawImage(QRectF(at, QSizeF(image->size()) * resized), *image);
        }
    }
    painter.restore();
}

bool TrackDrawing::draw(QPainter& painter, const MercatorCamera& camera, double pixelsPerPoint, const TrackStyle& style)
{
    pointsStroked_ = 0;
    if (!start())
        return true;
    Level& level = levelOf(levelFor(camera.zoom()), pixelsPerPoint);
    const double scale = std::exp2(camera.zoom() - level.line.level());
    // The level alone would not do: zooms 14.2 and 14.5 both use level 15, but the line's width is
    // fixed in the view's points, so their tiles differ.
    if (grid_.level != level.line.level() || grid_.zoom != camera.zoom()) {
        // The zoom finished last stands in; one half stroked does not.
        if (finished_ && standInGrid_.level < 0) {
            // Going from a finished zoom 14 through an unfinished 14.2 to 14.4, the first step
            // sets the tiles of 14 aside; at the second finished_ is false, so those of 14.2 are
            // dropped and 14 still stands in.
            std::swap(tiles_, standIns_);
            standInGrid_ = grid_;
        }
        tiles_->clear();
        // At zoom 14.5 and level 15 the scale is about 0.707, which makes the side of 128 points
        // about 181 world points and a casing of 7 about 9.9.
        grid_ = {level.line.level(), camera.zoom(), kTileSide / scale, style.casingWidth / scale};
        finished_ = false;
    }
    if (!build(level, kBuiltPointsPerFrame)) {
        copyTiles(painter, *standIns_, standInGrid_, camera);
        return false;
    }
    updatePaths(level);
    const QSizeF viewport = camera.viewportSize();
    const QPointF corner =
        level.line.worldPoint(camera.target()) - QPointF(viewport.width(), viewport.height()) / 2 / scale;
    // A pan at the zoom finished strokes what comes into view at once.
    const bool budgeted = !finished_;
    finished_ = strokeTiles(level, QRectF(corner, viewport / scale), budgeted, pixelsPerPoint, style);
    if (!finished_) {
        // With nothing to stand in, the tiles stroked so far.
        if (standInGrid_.level >= 0)
            copyTiles(painter, *standIns_, standInGrid_, camera);
        else
            copyTiles(painter, *tiles_, grid_, camera);
        return false;
    }
    standIns_->clear();
    standInGrid_ = {};
    copyTiles(painter, *tiles_, grid_, camera);
    return true;
}
