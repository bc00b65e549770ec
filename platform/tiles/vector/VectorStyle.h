#pragma once

#include "platform/MapLabel.h"
#include "platform/TileSource.h"
#include "platform/tiles/vector/FeatureClass.h"

#include <QBrush>
#include <QPen>

#include <array>

namespace platform {

// How each kind of feature looks in one of the app's looks at one zoom, on a
// tile `pixels` across. The colours are the offline basemap's where the two
// meet (sea, land, towns, borders), so that the vector map joins it. Widths
// are set per zoom in pixels of a 256-pixel tile and scaled to the tile's
// size: a tile overzoomed to 20 has the widths of 20. Any thread.
class VectorStyle {
public:
    // Qt::NoBrush or Qt::NoPen where there is nothing to draw.
    struct Area {
        QBrush fill;
        QPen edge;
    };
    // Drawn in turn: the casing under every line of its pass, then the line,
    // then the overlay (a railway's ties).
    struct Line {
        QPen casing;
        QPen line;
        QPen overlay;
    };
    struct Text {
        QRgb colour;
        QRgb halo;
    };

    VectorStyle(MapLook look, int zoom, int pixels);

    const Area& area(Drawn drawn) const { return areas_[static_cast<int>(drawn)]; }
    const Line& line(Drawn drawn, Level level) const
    {
        return lines_[static_cast<int>(drawn)][static_cast<int>(level)];
    }
    // Whether a feature drawn as that shows at all.
    bool shows(Drawn drawn) const { return shows_[static_cast<int>(drawn)]; }
    Text text(MapLabel::Kind kind) const;
    // Half the widest pen, in the tile's pixels: how far beyond its edge a
    // feature may still show.
    double reach() const { return reach_; }

    // A line's width at a zoom in pixels of a 256-pixel tile; zero below the
    // zoom it shows from.
    static double lineWidth(Drawn drawn, int zoom);

private:
    void setArea(Drawn drawn, QColor fill, QColor edge);
    void setLine(Drawn drawn, QColor colour, QColor casing);

    MapLook look_;
    int zoom_;
    double scale_;
    double reach_ = 0;
    std::array<Area, kDrawnCount> areas_;
    std::array<std::array<Line, kLevelCount>, kDrawnCount> lines_;
    std::array<bool, kDrawnCount> shows_{};
};

}  // namespace platform
