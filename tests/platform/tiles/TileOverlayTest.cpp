#include "platform/tiles/mbtiles/TileOverlay.h"
#include "tests/platform/tiles/TileImages.h"

#include <gtest/gtest.h>

using platform::Tile;

namespace {

// 16 pixels across: clear but for a half-opaque white top row.
Tile overlay()
{
    Tile tile;
    tile.status = Tile::Status::Ready;
    tile.size = 16;
    tile.pixels.assign(16 * 16, 0);
    std::fill(tile.pixels.begin(), tile.pixels.begin() + 16, 0x80808080);
    tile.labels.push_back({});
    return tile;
}

TEST(TileOverlay, TheOverlayLiesOverTheImageryScaledToItsSize)
{
    Tile encoded;
    encoded.status = Tile::Status::Ready;
    encoded.encoded = testsupport::solidPng(QColor(0, 0, 200), 8);
    encoded.standIn = true;
    Tile drawn;
    drawn.status = Tile::Status::Ready;
    drawn.size = 32;
    drawn.pixels.assign(32 * 32, 0xff0000c8);
    for (const Tile& under : {encoded, drawn}) {
        const Tile laid = platform::laidOver(overlay(), under);
        ASSERT_EQ(laid.size, 16);
        EXPECT_EQ(laid.pixels[16 * 8 + 8], 0xff0000c8u);
        EXPECT_EQ(laid.pixels[3], 0xff808080u + 0x64u);  // white at half over blue 200
        EXPECT_EQ(laid.labels.size(), 1u);
        EXPECT_EQ(laid.standIn, under.standIn);
    }
    Tile missing;
    Tile garbage;
    garbage.status = Tile::Status::Ready;
    garbage.encoded = "<html>";
    for (const Tile& none : {missing, garbage})
        EXPECT_EQ(platform::laidOver(overlay(), none).pixels, overlay().pixels);
}

}  // namespace
