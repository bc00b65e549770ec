#pragma once

#include "platform/TileSource.h"

namespace platform {

// The tiles of a map file as it stores them: one tile's bytes (`encoded`,
// Ready), Missing where the file has no such tile, Failed, with `error`,
// where it cannot be read. Any thread, several at once.
class StoredTiles {
public:
    virtual ~StoredTiles() = default;
    virtual Tile stored(TileKey key) const = 0;
};

}  // namespace platform
