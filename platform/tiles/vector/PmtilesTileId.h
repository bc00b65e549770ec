#pragma once

#include "platform/TileSource.h"

#include <cstdint>
#include <optional>

namespace platform {

// PMTiles numbers every tile of every zoom along one line: the tiles of
// the zooms above first, then the tile's place on the Hilbert curve of its
// zoom. `key` must be valid (TileKey::isValid).
std::uint64_t pmtilesTileId(TileKey key);

// The tile of that number; none past the tiles of zoom 30.
std::optional<TileKey> pmtilesTileKey(std::uint64_t id);

}  // namespace platform
