#pragma once

#include "platform/tiles/vector/VectorTile.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The schema that layers of these names belong to: the one with more of
// its own layers among them (the layers both have, such as "water", count
// for neither). None when neither has one or both have as many.
std::optional<VectorSchema> vectorSchemaOf(std::span<const std::string> layerNames);

// The layer names a map file's JSON metadata lists: the "id" of each entry
// of its "vector_layers" (TileJSON, as MBTiles' "json" row and PMTiles'
// metadata hold them). None when the text is not JSON or lists no layers;
// at most 256 names, each cut to 64 bytes.
std::vector<std::string> vectorLayerNames(std::string_view json);

// The names of the layers of a tile as stored (gzip or zlib, or not
// compressed); none when it cannot be decoded.
std::vector<std::string> vectorLayerNamesOfTile(std::string_view stored);

}  // namespace platform
