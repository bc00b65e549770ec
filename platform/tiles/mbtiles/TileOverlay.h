#pragma once

#include "platform/TileSource.h"

namespace platform {

// `overlay` (drawn pixels on a transparent ground, roads over imagery)
// laid over `under`, the imagery's tile: drawn pixels or an encoded image,
// scaled to the overlay's size. The overlay's labels go with it; it stands
// in as `under` does. Where `under` holds no picture, the overlay alone.
// Any thread; it does the work on the caller's.
Tile laidOver(Tile overlay, const Tile& under);

}  // namespace platform
