#pragma once

#include "platform/TileSource.h"

#include <optional>
#include <string_view>

namespace platform {

// Tile images as tile servers and map files hold them.
inline constexpr int kMaxTileSide = 1024;

// The tile an encoded image holds: Ready, with `pixels` and `size` and no
// `encoded`. Nothing when the bytes are not one whole, undamaged PNG or
// JPEG (an error page, garbage behind a PNG signature, a file cut short),
// or the image is not square or is larger than kMaxTileSide a side. The
// size is checked before any pixel is decoded. Any thread; it does the
// work on the caller's.
std::optional<Tile> decodeTileImage(std::string_view encoded);

}  // namespace platform
