/*
 * Feeds hand-made vector tiles through a tile source and checks the drawn pixels, the tile status
 * and which stored tiles were read to get there. A test fills the TableTiles table, builds a
 * source over it with source(), and asks for keys one at a time through requestTile. The table is
 * shared with the source by pointer, so a test can empty the read log between requests and see
 * exactly what the next ones fetched. Keys are read at zoom 10 to 14 and drawn up to zoom 20.
 */
#include "platform/tiles/vector/VectorTileSource.h"
#include "tests/platform/tiles/TileWait.h"
#include "tests/support/Gzip.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MvtWriter.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

using platform::MapLook;
using platform::Tile;
using platform::TileKey;
using testsupport::MvtFeature;
using testsupport::MvtGeometry;
using testsupport::MvtLayer;

namespace {

// A file's tiles from a table, each read noted.
class TableTiles : public platform::StoredTiles {
public:
    // Notes the key before looking it up, so that a miss is logged as well. A key outside the
    // table gives back a Tile as constructed, which the source's callers see as Missing.
    Tile stored(TileKey key) const override
    {
        std::lock_guard lock(mutex);
        read.push_back(key);
        const auto found = tiles.find({key.z, key.x, key.y});
        Tile tile;
        if (found != tiles.end()) {
            tile.status = Tile::Status::Ready;
            tile.encoded = found->second;
        }
        return tile;
    }

    std::map<std::tuple<int, int, int>, std::string> tiles;
    // Mutable because stored() is const and still has to log. The tests read and clear it without
    // taking the mutex, so do that only between requests.
    mutable std::vector<TileKey> read;
    mutable std::mutex mutex;
};

// All lake: one polygon over the whole grid.
std::string lakeTile()
{
    MvtGeometry lake;
    // The ring runs 64 units past a 0 to 4096 grid on each side, which keeps the polygon's edges
    // out of the picture.
    lake.ring({{-64, -64}, {4160, -64}, {4160, 4160}, {-64, 4160}});
    // The feature's {0, 0} pairs key 0 with value 0 of the layer's tables, which makes it class =
    // lake.
    return testsupport::mvtTile(
        {MvtLayer("water", {MvtFeature(3, lake.words, {0, 0})}).withTables({"class"}, {std::string("lake")})});
}

constexpr TileKey kVillage{14, 8692, 5762};

class VectorTiles : public ::testing::Test {
protected:
    platform::VectorTileSource source(MapLook look)
    {
        platform::VectorTileSource::File file{
            "valley.mbtiles", tiles, platform::VectorSchema::OpenMapTiles, 10, 14, "© OpenStreetMap contributors"};
        return platform::VectorTileSource(fakes.services, file, "no-basemap.bin", look, 256);
    }

    testsupport::TestServices fakes;
    std::shared_ptr<TableTiles> tiles = std::make_shared<TableTiles>();
};

TEST_F(VectorTiles, KeysPastTheFilesDeepestZoomAreDrawnFromTheirAncestorThere)
{
    tiles->tiles[{14, kVillage.x, kVillage.y}] = testsupport::compressed(lakeTile());
    tiles->tiles[{13, kVillage.x / 2, kVillage.y / 2}] = lakeTile();  // stored as it is
    auto standard = source(MapLook::Standard);
    EXPECT_EQ(standard.maxZoom(), 20);
    EXPECT_EQ(standard.attribution(), "© OpenStreetMap contributors");

    const auto own = testsupport::requestTile(standard, kVillage);
    ASSERT_EQ(own->status, Tile::Status::Ready) << own->error;
    ASSERT_EQ(own->size, 256);
    // Row 128, column 128 of a 256 pixel wide tile: the centre, index 32896, here wholly lake.
    const std::uint32_t lake = own->pixels[128 * 256 + 128];
    // Four zooms deeper means 16 times the coordinates. The offsets 5 and 11 stay below 16, so
    // dividing by 16 leads back to kVillage.
    const TileKey deep{18, kVillage.x * 16 + 5, kVillage.y * 16 + 11};
    const auto overzoomed = testsupport::requestTile(standard, deep);
    ASSERT_EQ(overzoomed->status, Tile::Status::Ready) << overzoomed->error;
    EXPECT_EQ(overzoomed->pixels[128 * 256 + 128], lake);
    EXPECT_EQ(testsupport::requestTile(standard, kVillage.parent())->pixels[128 * 256 + 128], lake);
    // The second kVillage is the zoom 18 request falling back to zoom 14. The zoom 13 request
    // reads its own stored tile, 13/4346/2881.
    EXPECT_EQ(tiles->read, (std::vector<TileKey>{kVillage, kVillage, kVillage.parent()}));

    tiles->read.clear();
    const TileKey pastTwenty{21, kVillage.x * 128, kVillage.y * 128};
    for (const TileKey missing : {pastTwenty, TileKey{9, kVillage.x / 32, kVillage.y / 32}, TileKey{14, 0, 0}})
        EXPECT_EQ(testsupport::requestTile(standard, missing)->status, Tile::Status::Missing);
    // Zoom 21 and zoom 9 lie outside the source's range and are turned down without a read. Only
    // 14/0/0, in range but not in the table, gets as far as the store.
    EXPECT_EQ(tiles->read, (std::vector<TileKey>{{14, 0, 0}}));
    auto satellite = source(MapLook::Satellite);
    EXPECT_EQ(testsupport::requestTile(satellite, kVillage)->status, Tile::Status::Missing);
}

TEST_F(VectorTiles, BrokenTilesFailAndTheFirstIsLogged)
{
    tiles->tiles[{14, kVillage.x, kVillage.y}] = testsupport::compressed(lakeTile()).substr(0, 30);
    tiles->tiles[{14, kVillage.x + 1, kVillage.y}] = "\x1a\x05water";
    auto standard = source(MapLook::Standard);
    // Capturing starts after the source is built, so the single line counted below comes from the
    // two requests.
    testsupport::LogCapture log;
    for (const TileKey broken : {kVillage, TileKey{14, kVillage.x + 1, kVillage.y}}) {
        const auto tile = testsupport::requestTile(standard, broken);
        EXPECT_EQ(tile->status, Tile::Status::Failed);
        EXPECT_FALSE(tile->error.empty());
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("valley.mbtiles tile 14/8692/5762"), std::string::npos) << log.lines()[0];
}

}  // namespace
