#pragma once

#include "platform/TileSource.h"
#include "platform/tiles/basemap/BasemapData.h"
#include "platform/tiles/vector/VectorTile.h"

#include <memory>

namespace platform {

// Draws decoded vector tiles of either schema with QPainter, antialiased,
// in the app's looks: water, land cover and use, buildings from zoom 14,
// contour lines, roads by class on their casings, dashed paths, tracks and
// steps, railways, tunnels and bridges, and borders. Standard and Terrain
// first lay the offline basemap's ground (its sea and land) for the tile, so
// that a file without sea polygons still shows the sea along its coasts.
// Hybrid draws roads, paths, railways and borders on a transparent tile,
// for the caller to lay over imagery; Satellite draws nothing.
//
// The drawn tile may be the file's tile or one of its descendants
// (overzoom): the file tile's geometry is drawn so that the descendant's
// square fills the image, with the widths of the drawn zoom, so lines stay
// crisp and as wide as the style has them there. The names of the tile
// (VectorLabels.h) go with it for the map to place; none is drawn.
//
// Thread-safe: render() may run on several threads at once.
class VectorTileRenderer {
public:
    // `basemap` may be null: the ground is then land.
    explicit VectorTileRenderer(std::shared_ptr<const BasemapData> basemap);

    // `source` is the key of the file's tile that `tile` was decoded from,
    // `drawn` the key to draw; `pixels` (256, or 512 for two pixels a point)
    // is held to 64..1024. Ready, with the pixels and labels of `drawn`;
    // Missing for the satellite look; Failed when `drawn` is not `source`
    // or a descendant of it.
    Tile render(const VectorTile& tile, VectorSchema schema, TileKey source, TileKey drawn, MapLook look,
                int pixels) const;

private:
    std::shared_ptr<const BasemapData> basemap_;
};

}  // namespace platform
