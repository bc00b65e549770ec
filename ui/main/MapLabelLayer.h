#pragma once

#include "platform/MapLabel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;

// The names the tiles under one map view offer, placed at each draw in one
// layer above all the tiles, so that none is cut at a tile's edge: the most
// important first, none over another, a name repeated near by once
// (placeLabels), in the map's font with a halo. A name is measured once
// for the size its text shows at, a road's name set along its road once
// for the scale its tile shows at, and each is drawn once it is first
// shown; a pan then only copies them, a pinch sets and draws the roads'
// names again. Main run loop only.
class MapLabelLayer {
public:
    // Names of the same text closer than this, in points, are shown once.
    static constexpr double kRepeatDistance = 192;
    // The most names one tile offers; those beyond are left out.
    static constexpr std::size_t kMaxTileLabels = 1000;

    // The names of one tile as the view shows it.
    struct TileLabels {
        // Keys the layouts of the labels; another tile, another key.
        std::uint64_t key = 0;
        const std::vector<platform::MapLabel>* labels = nullptr;
        QPointF origin;        // where the tile's pixel (0, 0) is, in view points
        double scale = 1;      // view points per pixel of the tile as shown
        double textScale = 1;  // view points per pixel of the tile's text
        QRectF part;           // in the tile's pixels: names anchored elsewhere are left out
    };
    // A name the latest draw showed, and the room it takes in view points.
    struct Shown {
        std::string text;
        QRectF box;
    };

    // Draws the names of `tiles` that show in `view`, both in the
    // painter's points. The painter may scale, not turn.
    void draw(QPainter& painter, const std::vector<TileLabels>& tiles, const QRectF& view);
    // Forgets every layout: the tiles are gone.
    void clear() { layouts_.clear(); }
    const std::vector<Shown>& shown() const { return shown_; }

    // On any thread: keeps of a tile's labels the first kMaxTileLabels that
    // can be laid out, with a text of some length, a size and a place that
    // are finite and of reason.
    static void keepUsable(std::vector<platform::MapLabel>& labels);

private:
    // A line of text or one letter: drawn from `from` on its baseline,
    // after moving to `at` and turning by `angle` degrees.
    struct Piece {
        QString text;
        QPointF at;
        double angle = 0;
        QPointF from;
    };
    // One label as laid out, in the screen's pixels from its own origin:
    // the tile's for a road's name, its anchor for the others. Its boxes
    // are in view points from there.
    struct Layout {
        double textScale = 0;  // measured for, with
        double pixelRatio = 0;
        double scale = 0;  // set along its road for
        int fontPixels = 0;
        double halo = 0;
        QPointF anchorInTile;  // a road's: the middle of its line
        std::vector<Piece> pieces;
        std::vector<double> advances;  // of the pieces, a road's letters
        std::optional<QPointF> peak;
        bool fits = false;  // false: a road's name its road has no room for
        QPointF anchor;
        std::vector<QRectF> boxes;
        QRectF bounds;
        QImage sprite;            // drawn once first shown
        std::uint64_t drawn = 0;  // the latest draw that wanted it
    };
    struct Face {
        QFont font;
        QFontMetricsF metrics;
        // The outline of each letter drawn so far, which is costly to get.
        std::unordered_map<QString, QPainterPath> outlines;
    };
    struct Key {
        std::uint64_t tile;
        std::size_t label;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            return std::hash<std::uint64_t>()(key.tile * 1000003 + key.label);
        }
    };

    // The layout for the tile as shown; null where it is not worth one.
    Layout* layoutOf(const TileLabels& tile, std::size_t index, double pixelRatio, const QRectF& view);
    Layout measure(const platform::MapLabel& label, const TileLabels& tile, double pixelRatio);
    void setAlong(Layout& layout, const platform::MapLabel& label, double scale);
    static void finish(Layout& layout);
    Face& faceOf(platform::MapLabel::Kind kind, int pixels);
    void drawSprite(Layout& layout, const platform::MapLabel& label);

    std::unordered_map<Key, Layout, KeyHash> layouts_;
    std::map<std::pair<platform::MapLabel::Kind, int>, Face> faces_;
    std::uint64_t draws_ = 0;
    std::vector<Shown> shown_;
};
