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
#include <memory>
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
// points when first drawn.
//
// A frame does a bounded amount of work: a level is built at most
// kBuiltPointsPerFrame points a frame, and until a zoom's tiles in view are
// all stroked they are stroked at most kStrokedPointsPerFrame points a
// frame (a tile is never split; a frame strokes one at least). Meanwhile
// the tiles of the last zoom finished stand in, scaled, and draw() answers
// false: draw again. A pan at the zoom finished strokes the tiles coming
// into view at once, not to leave a gap. With nothing to stand in (the
// first drawing), the tiles stroked so far are drawn. Main run loop only.
class TrackDrawing {
public:
    static constexpr std::size_t kKeptLevels = 3;
    // A tile's side in the view's points.
    static constexpr double kTileSide = 128;
    static constexpr qsizetype kKeptTileBytes = 24 << 20;
    // Chosen so that a frame stays under 2 ms on a laptop of 2025.
    static constexpr std::size_t kBuiltPointsPerFrame = 8000;
    static constexpr std::size_t kStrokedPointsPerFrame = 500;

    TrackDrawing() : tiles_(std::make_unique<Tiles>(kKeptTileBytes)), standIns_(std::make_unique<Tiles>(kKeptTileBytes))
    {
    }

    void setTrack(const Track& track);
    // Draws `track` as it is now: where it is the track drawn with points
    // added at its end (a recording's), only those are appended. False
    // where it is the track drawn.
    bool follow(const Track& track);
    void clear();
    // The first point of the first segment; none for no points.
    std::optional<MapCoordinate> start() const;

    // Draws the line as `camera` shows it, on a painter in the view's
    // points at `pixelsPerPoint`. False: a stand-in or nothing was drawn,
    // and another frame is needed to finish.
    bool draw(QPainter& painter, const MercatorCamera& camera, double pixelsPerPoint, const TrackStyle& style);

    // Paths made so far, levels built and tiles stroked, for the tests' counts.
    std::size_t pathsBuilt() const { return pathsBuilt_; }
    std::size_t levelsBuilt() const { return levelsBuilt_; }
    std::size_t tilesStroked() const { return tilesStroked_; }
    // Points stroked into tiles in the last frame drawn.
    std::size_t pointsStrokedLastFrame() const { return pointsStroked_; }

    // The level drawn for a camera's zoom: the next whole one up, so that
    // the line is never drawn coarser than half a pixel.
    static int levelFor(double zoom);

private:
    struct Kept {
        QPainterPath path;
        QRectF bounds;
        std::uint64_t revision = 0;
        std::size_t points = 0;
    };
    struct Level {
        TrackLine line;
        std::vector<Kept> paths;
        // Of segments_' points, in order, those in `line`.
        std::size_t appended = 0;
    };
    // Where the tiles kept are: the level and zoom they were stroked for.
    struct TileGrid {
        int level = -1;
        double zoom = -1;
        double side = 0;   // in the level's world points
        double reach = 0;  // of the casing, in the level's world points
    };
    using Tiles = QCache<std::uint64_t, QImage>;
    bool isExtendedBy(const Track& track) const;
    // Adds a point to the last segment.
    void append(MapCoordinate coordinate);
    Level& levelOf(int level, double pixelsPerPoint);
    // Appends to `level` at most `budget` of the points it lacks; true once it has them all.
    bool build(Level& level, std::size_t budget);
    // Strokes the tiles over `shown` missing (within the frame's budget
    // where `budgeted`); true once all are there.
    bool strokeTiles(Level& level, const QRectF& shown, bool budgeted, double pixelsPerPoint, const TrackStyle& style);
    void copyTiles(QPainter& painter, const Tiles& tiles, const TileGrid& grid, const MercatorCamera& camera);
    // Makes the paths of the pieces that changed, and drops the tiles under them.
    void updatePaths(Level& level);
    void dropTiles(const QRectF& area);
    void dropAllTiles();
    void strokeTile(qint64 x, qint64 y, const std::vector<const Kept*>& under, double pixelsPerPoint,
                    const TrackStyle& style);

    std::vector<std::vector<MapCoordinate>> segments_;
    // Most recently drawn first.
    std::list<Level> levels_;
    std::size_t points_ = 0;
    double tolerance_ = 0;
    std::size_t pathsBuilt_ = 0;
    std::size_t levelsBuilt_ = 0;
    TileGrid grid_;
    // By column and row; a null image: no line there.
    std::unique_ptr<Tiles> tiles_;
    // The last zoom's tiles all stroked for its view, drawn while grid_'s are not.
    TileGrid standInGrid_;
    std::unique_ptr<Tiles> standIns_;
    std::size_t tilesStroked_ = 0;
    std::size_t pointsStroked_ = 0;
    // The last frame drew grid_'s tiles, all there.
    bool finished_ = false;
};
