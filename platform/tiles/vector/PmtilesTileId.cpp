/*
 * Converts between a tile's zoom, column and row and its single number along the archive's curve.
 * Both ways work one bit of x and y at a time, the number from the coarsest bit down and the key
 * from the finest up, sharing the same quadrant turn.
 */
#include "platform/tiles/vector/PmtilesTileId.h"

#include <utility>

namespace platform {

namespace {

constexpr int kMaxZoom = 30;

// How many tiles the zooms before `z` hold together: (4^z - 1) / 3.
std::uint64_t tilesBefore(int z) { return ((std::uint64_t{1} << (2 * z)) - 1) / 3; }

// The turn of the curve's quadrant that the next, finer bits are read in.
void turn(std::uint64_t side, std::uint64_t& x, std::uint64_t& y, std::uint64_t rx, std::uint64_t ry)
{
    if (ry != 0)
        return;
    if (rx != 0) {
        x = side - 1 - x;
        y = side - 1 - y;
    }
    std::swap(x, y);
}

}  // namespace

std::uint64_t pmtilesTileId(TileKey key)
{
    const std::uint64_t side = std::uint64_t{1} << key.z;
    std::uint64_t x = static_cast<std::uint64_t>(key.x);
    std::uint64_t y = static_cast<std::uint64_t>(key.y);
    std::uint64_t along = 0;
    for (std::uint64_t s = side / 2; s > 0; s /= 2) {
        const std::uint64_t rx = (x & s) ? 1 : 0;
        const std::uint64_t ry = (y & s) ? 1 : 0;
        // Picks which quarter of the square of side 2s the tile is in, each quarter holding s * s
        // tiles. For zoom 1, x 1, y 0 this adds 3, and with the one tile of zoom 0 the id is 4.
        along += s * s * ((3 * rx) ^ ry);
        turn(side, x, y, rx, ry);
    }
    return tilesBefore(key.z) + along;
}

std::optional<TileKey> pmtilesTileKey(std::uint64_t id)
{
    int z = 0;
    // Ends at 31 for ids past zoom 30.
    while (z <= kMaxZoom && id >= tilesBefore(z + 1))
        ++z;
    if (z > kMaxZoom)
        return std::nullopt;
    const std::uint64_t side = std::uint64_t{1} << z;
    std::uint64_t along = id - tilesBefore(z);
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    for (std::uint64_t s = 1; s < side; s *= 2) {
        const std::uint64_t rx = 1 & (along / 2);
        const std::uint64_t ry = 1 & (along ^ rx);
        turn(s, x, y, rx, ry);
        x += s * rx;
        y += s * ry;
        along /= 4;
    }
    return TileKey{z, static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace platform
