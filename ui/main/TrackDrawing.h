#pragma once

#include "tracks/TrackRecords.h"
#include "ui/logic/MapCoordinate.h"
#include "ui/logic/MercatorCamera.h"
#include "ui/logic/TrackLine.h"

#include <QCache>
#include <QColor>
#include <QImage>
#include <QPainterPath>

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <vector>

class QPainter;

// How a track's line looks: a line over a wider casing, in points.
struct TrackStyle {
    QColor line;
    QColor casing;
    double lineWidth = 4;
    double casingWidth = 7;
};

// One track as a map draws it. Its line is kept for the few zoom levels
// drawn most recently (TrackLine, simplified to half a pixel of the screen),
// each piece as a path in that level's world points; a camera between
// levels draws the next deeper level scaled down. The paths are stroked
// once into square tiles of the view's pixels for the zoom drawn, kept
// within a budget of bytes, so that a pan or a repaint only copies tiles:
// a day's track crossing a valley is tens of thousands of strokes. A point
// appended changes the last piece of each kept level alone, and only the
// tiles under it are stroked again; a level not kept is built from the
// points when first drawn. Main run loop only.
class TrackDrawing {
public:
    static constexpr std::size_t kKeptLevels = 3;
    // A tile's side in the view's points.
    static constexpr double kTileSide = 128;
    static constexpr qsizetype kKeptTileBytes = 24 << 20;

    TrackDrawing() : tiles_(kKeptTileBytes) {}

    void setTrack(const Track& track);
    // Draws `track` as it is now: where it is the track drawn with points
    // added at its end (a recording's), only those are appended. False
    // where it is the track drawn.
    bool follow(const Track& track);
    void clear();
    // The first point of the first segment; none for no points.
    std::optional<MapCoordinate> start() const;

    // Draws the line as `camera` shows it, on a painter in the view's
    // points at `pixelsPerPoint`.
    void draw(QPainter& painter, const MercatorCamera& camera, double pixelsPerPoint, const TrackStyle& style);

    // Paths made so far, levels built and tiles stroked, for the tests' counts.
    std::size_t pathsBuilt() const { return pathsBuilt_; }
    std::size_t levelsBuilt() const { return levelsBuilt_; }
    std::size_t tilesStroked() const { return tilesStroked_; }

    // The level drawn for a camera's zoom: the next whole one up, so that
    // the line is never drawn coarser than half a pixel.
    static int levelFor(double zoom);

private:
    struct Kept {
        QPainterPath path;
        QRectF bounds;
        std::uint64_t revision = 0;
    };
    struct Level {
        TrackLine line;
        std::vector<Kept> paths;
    };
    // Where the tiles kept are: the level and zoom they were stroked for.
    struct TileGrid {
        int level = -1;
        double zoom = -1;
        double side = 0;   // in the level's world points
        double reach = 0;  // of the casing, in the level's world points
    };
    bool isExtendedBy(const Track& track) const;
    // Adds a point to the last segment.
    void append(MapCoordinate coordinate);
    Level& levelOf(int level, double pixelsPerPoint);
    // Makes the paths of the pieces that changed, and drops the tiles under them.
    void updatePaths(Level& level);
    void dropTiles(const QRectF& area);
    const QImage* tile(Level& level, qint64 x, qint64 y, double pixelsPerPoint, const TrackStyle& style);

    std::vector<std::vector<MapCoordinate>> segments_;
    // Most recently drawn first.
    std::list<Level> levels_;
    double tolerance_ = 0;
    std::size_t pathsBuilt_ = 0;
    std::size_t levelsBuilt_ = 0;
    TileGrid grid_;
    // By column and row; a null image: no line there.
    QCache<std::uint64_t, QImage> tiles_;
    std::size_t tilesStroked_ = 0;
};
