#pragma once

#include "platform/MapLabel.h"
#include "platform/TileSource.h"
#include "platform/tiles/vector/VectorStyle.h"
#include "platform/tiles/vector/VectorTile.h"

#include <vector>

namespace platform {

// The names a drawn tile offers the map, in the tile's pixels and the
// style's colours: places ranked by their class and then population or
// rank, peaks with their elevation in metres ("Hochkopf 2183 m"), lake and
// sea names, and road names along each part of a road inside the tile. Only
// labels whose anchor lies inside the tile (all of a road's path does):
// shapes in a tile's buffer belong to the tile they lie in. `drawn` is
// `source` or a descendant. Any thread.
std::vector<MapLabel> labelsOf(const VectorTile& tile, VectorSchema schema, TileKey source, TileKey drawn,
                               const VectorStyle& style, int pixels);

}  // namespace platform
