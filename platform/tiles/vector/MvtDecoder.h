#pragma once

#include "platform/tiles/vector/VectorTile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What one tile may hold. Tiles from the usual makers stay far within these;
// one beyond them is refused whole, as a malformed one is.
struct MvtLimits {
    static constexpr std::size_t kMaxTileBytes = 8 << 20;  // the inflated protobuf
    static constexpr std::size_t kMaxLayers = 256;
    static constexpr std::size_t kMaxFeaturesPerLayer = 200'000;
    static constexpr std::size_t kMaxKeysPerLayer = 1 << 16;
    static constexpr std::size_t kMaxValuesPerLayer = 1 << 18;
    static constexpr std::size_t kMaxPointsPerTile = 2'000'000;
    // Properties are copied into each feature that names them.
    static constexpr std::size_t kMaxPropertiesPerTile = 1'000'000;
    static constexpr std::size_t kMaxPropertyBytesPerTile = 16 << 20;
    static constexpr std::uint32_t kMinExtent = 16;
    static constexpr std::uint32_t kMaxExtent = 1 << 16;
    // Coordinates lie within this many extents beyond each edge of the grid:
    // -2 * extent .. 3 * extent.
    static constexpr std::int64_t kBandExtents = 2;
};

// Decodes a Mapbox Vector Tile (2.1; version 1 layers are read the same
// way), already inflated. Nothing, with `error` saying why, when the tile is
// malformed (a truncated or overlong field, a property index past its
// table, a geometry command out of order or short of its parameters) or
// beyond MvtLimits. Within a good tile, what cannot be drawn is left out
// without an error: a layer of another version, a feature of unknown
// geometry type or without geometry, a line of no length, a ring
// of fewer than three or of no area. A polygon's first ring is an outer
// ring, and so is every later ring wound the same way (MVT 2.1 winds them
// clockwise in the tile's grid, some older makers the other way); a ring
// wound the other way is a hole of the outer ring before it. Thread-safe:
// it touches nothing but its arguments.
std::optional<VectorTile> decodeVectorTile(std::string_view bytes, std::string& error);

}  // namespace platform
