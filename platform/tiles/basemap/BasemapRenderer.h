#pragma once

#include "platform/TileSource.h"
#include "platform/tiles/basemap/BasemapData.h"

#include <QImage>

class QPainter;

namespace platform {

// Draws one tile of the offline map in the colours of a look: sea, land with
// its coastline, urban areas as a tint, lakes and rivers in the sea's
// colour, country borders and place names (not on the satellite look, which
// shows the ground alone). Without data the tile is sea. Any thread.
class BasemapRenderer {
public:
    static QImage render(const BasemapData* data, TileKey key, MapLook look, int pixels = 256);

    // The ground alone, for a map drawn over it: sea, and land without its
    // coastline, lakes, towns, borders or names; `painter` draws on a tile
    // of `pixels` across. Without data the tile is sea.
    static void drawGround(QPainter& painter, const BasemapData* data, TileKey key, MapLook look, int pixels);

    // Where a label's dot and name go, in world pixels at a world size of
    // `worldSize` (256 * 2^zoom).
    static QRectF labelBox(const BasemapData::Label& label, double worldSize);
};

}  // namespace platform
