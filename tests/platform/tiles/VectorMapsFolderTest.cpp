#include "platform/tiles/mbtiles/MapsFolder.h"
#include "platform/tiles/mbtiles/MapsFolderTileSource.h"
#include "platform/tiles/vector/Inflate.h"
#include "tests/platform/tiles/MbtilesWriter.h"
#include "tests/platform/tiles/TileImages.h"
#include "tests/platform/tiles/TileWait.h"
#include "tests/support/FakeTileSource.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MvtWriter.h"
#include "tests/support/PmtilesWriter.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using platform::MapLook;
using platform::MapsFolder;
using platform::MapsFolderTileSource;
using platform::Tile;
using platform::TileKey;
using testsupport::FakeTileSource;

namespace {

const std::filesystem::path kValley = FIXTURES_DIR "/maps/valley.mbtiles";
// The village's tile, and the place of its centre at zoom 15.
constexpr TileKey kVillage{14, 8692, 5762};
constexpr TileKey kVillage15{15, 2 * 8692, 2 * 5762};
constexpr TileKey kZurich{14, 8580, 5737};
constexpr std::uint32_t kGreen = 0xff00a000;

// The valley's tiles, inflated, by their XYZ keys.
std::vector<std::pair<TileKey, std::string>> valleyTiles()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(kValley.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles", -1, &rows, nullptr);
    std::vector<std::pair<TileKey, std::string>> tiles;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const int z = sqlite3_column_int(rows, 0);
        const std::string stored(static_cast<const char*>(sqlite3_column_blob(rows, 3)), sqlite3_column_bytes(rows, 3));
        std::string error;
        tiles.push_back({{z, sqlite3_column_int(rows, 1), (1 << z) - 1 - sqlite3_column_int(rows, 2)},
                         *platform::inflate(stored, 1 << 20, error)});
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return tiles;
}

testsupport::PmtilesContent valleyArchive()
{
    testsupport::PmtilesContent content;
    content.leafEntries = 4;
    content.metadata = R"({"attribution": "<a href=\"https://www.openstreetmap.org/copyright\">&copy; OpenStreetMap )"
                       R"(contributors</a>", "vector_layers": [{"id": "water"}, {"id": "transportation"}]})";
    content.bounds[0] = 10.96;
    content.bounds[1] = 46.985;
    content.bounds[2] = 11.035;
    content.bounds[3] = 47.02;
    testsupport::addTiles(content, valleyTiles());
    return content;
}

class VectorMapsFolder : public ::testing::Test {
protected:
    void open(MapLook look = MapLook::Standard)
    {
        next = std::make_shared<FakeTileSource>(platform::MapViewKind::Platform, look);
        folder = std::make_shared<MapsFolder>(fakes.services, maps,
                                              platform::MapDrawing{SOURCE_DIR "/data/basemap.bin", 256});
        source = std::make_shared<MapsFolderTileSource>(folder, next, look);
    }

    Tile tileOf(TileKey key)
    {
        auto tile = testsupport::requestTile(*source, key);
        EXPECT_TRUE(tile);
        return tile.value_or(Tile{});
    }

    testsupport::TestServices fakes;
    testsupport::TemporaryDirectory home{"vector-maps"};
    const std::filesystem::path maps = home.path() / "maps";
    std::shared_ptr<FakeTileSource> next;
    std::shared_ptr<MapsFolder> folder;
    std::shared_ptr<MapsFolderTileSource> source;
};

TEST_F(VectorMapsFolder, AVectorMapIsDrawnWhereItLiesUnderAMoreDetailedOneAndOverTheNext)
{
    std::filesystem::create_directories(maps);
    std::filesystem::copy_file(kValley, maps / "valley.mbtiles");
    // A raster map one zoom deeper over the valley, of one tile.
    testsupport::writeMbtiles(maps / "village.mbtiles",
                              {{"format", "png"}, {"bounds", "10.96,46.985,11.035,47.02"}, {"maxzoom", "15"}},
                              {{kVillage15, testsupport::solidPng(QColor::fromRgba(kGreen))}});
    open();
    ASSERT_EQ(folder->files().size(), 2u);
    EXPECT_EQ(folder->files().front()->path.filename(), "village.mbtiles");

    const std::uint32_t nextColour = FakeTileSource::colourOf(MapLook::Standard);
    EXPECT_EQ(tileOf(kVillage15).pixels.front(), kGreen);
    for (const TileKey drawn : {kVillage, TileKey{15, kVillage15.x + 1, kVillage15.y},
                                TileKey{18, 8692 * 16, 5762 * 16}, TileKey{20, 8692 * 64 + 3, 5762 * 64 + 60}}) {
        const Tile tile = tileOf(drawn);
        ASSERT_EQ(tile.status, Tile::Status::Ready) << drawn.z;
        EXPECT_EQ(tile.size, 256);
        EXPECT_NE(tile.pixels.front(), nextColour) << drawn.z;
        EXPECT_NE(tile.pixels.front(), kGreen) << drawn.z;
    }
    EXPECT_FALSE(tileOf(kVillage).labels.empty());
    EXPECT_EQ(tileOf(kZurich).pixels.front(), nextColour);
    EXPECT_EQ(next->requested, std::vector<TileKey>{kZurich});
    EXPECT_EQ(source->maxZoom(), 20);
    EXPECT_NE(source->attribution().find("\u00a9 OpenStreetMap contributors"), std::string::npos);

    // Satellite imagery alone: the raster map, then the next source's.
    open(MapLook::Satellite);
    EXPECT_EQ(tileOf(kVillage15).pixels.front(), kGreen);
    EXPECT_EQ(tileOf(kVillage).pixels.front(), FakeTileSource::colourOf(MapLook::Satellite));

    // Hybrid: the village's streets over the next source's imagery.
    open(MapLook::Hybrid);
    const std::uint32_t imagery = FakeTileSource::colourOf(MapLook::Hybrid);
    const Tile hybrid = tileOf(kVillage);
    ASSERT_EQ(hybrid.status, Tile::Status::Ready);
    EXPECT_EQ(next->requested, std::vector<TileKey>{kVillage});
    const auto shown = std::count(hybrid.pixels.begin(), hybrid.pixels.end(), imagery);
    EXPECT_GT(shown, 256 * 256 / 2);
    EXPECT_LT(shown, 256 * 256 - 1000);
    EXPECT_FALSE(hybrid.labels.empty());
}

TEST_F(VectorMapsFolder, APmtilesArchiveIsDrawnAsTheSameMapInMbtilesIs)
{
    std::filesystem::create_directories(maps);
    testsupport::writePmtiles(maps / "valley.pmtiles", valleyArchive());
    open(MapLook::Terrain);
    ASSERT_EQ(folder->files().size(), 1u);
    EXPECT_EQ(source->attribution(), "Fake tiles \u00b7 \u00a9 OpenStreetMap contributors");
    std::vector<Tile> fromArchive;
    for (const TileKey key : {kVillage, kVillage15, TileKey{19, 8692 * 32 + 7, 5762 * 32 + 9}})
        fromArchive.push_back(tileOf(key));

    std::filesystem::remove(maps / "valley.pmtiles");
    std::filesystem::copy_file(kValley, maps / "valley.mbtiles");
    open(MapLook::Terrain);
    ASSERT_EQ(folder->files().size(), 1u);
    for (const Tile& archived : fromArchive)
        ASSERT_EQ(archived.status, Tile::Status::Ready) << archived.error;
    EXPECT_EQ(fromArchive[0].pixels, tileOf(kVillage).pixels);
    EXPECT_EQ(fromArchive[1].pixels, tileOf(kVillage15).pixels);
    EXPECT_EQ(fromArchive[2].pixels, tileOf({19, 8692 * 32 + 7, 5762 * 32 + 9}).pixels);
    EXPECT_TRUE(next->requested.empty());
}

TEST_F(VectorMapsFolder, APmtilesArchiveOfImagesServesThemDecodedInEveryLook)
{
    std::filesystem::create_directories(maps);
    testsupport::PmtilesContent content;
    content.tileType = platform::PmtilesTileType::Png;
    content.tileCompression = platform::PmtilesCompression::None;
    content.maxZoom = 15;
    content.bounds[0] = 10.96;
    content.bounds[1] = 46.985;
    content.bounds[2] = 11.035;
    content.bounds[3] = 47.02;
    content.metadata = R"({"attribution": "Valley Survey"})";
    testsupport::addTiles(content, {{kVillage15, testsupport::solidPng(QColor::fromRgba(kGreen))},
                                    {kVillage, "<html>not an image</html>"}});
    testsupport::writePmtiles(maps / "imagery.pmtiles", content);
    for (const MapLook look : {MapLook::Standard, MapLook::Satellite, MapLook::Hybrid}) {
        open(look);
        EXPECT_EQ(tileOf(kVillage15).pixels.front(), kGreen);
        EXPECT_EQ(tileOf(kVillage).pixels.front(), FakeTileSource::colourOf(look));
        EXPECT_EQ(source->attribution(), "Fake tiles \u00b7 Valley Survey");
    }
}

TEST_F(VectorMapsFolder, FilesOfAnotherSchemaOrCompressionAreSkippedWithALineEach)
{
    std::filesystem::create_directories(maps);
    testsupport::writeMbtiles(
        maps / "shortbread.mbtiles",
        {{"format", "pbf"}, {"json", R"({"vector_layers": [{"id": "streets"}, {"id": "addresses"}]})"}},
        {{kVillage, testsupport::compressed(testsupport::mvtTile({testsupport::MvtLayer("streets")}))}});
    auto brotli = valleyArchive();
    brotli.internalCompression = platform::PmtilesCompression::Brotli;
    testsupport::writePmtiles(maps / "brotli.pmtiles", brotli);
    auto webp = valleyArchive();
    webp.tileType = platform::PmtilesTileType::Webp;
    testsupport::writePmtiles(maps / "webp.pmtiles", webp);
    auto noLayers = valleyArchive();
    noLayers.metadata = "{}";
    noLayers.entries.clear();
    noLayers.data.clear();
    noLayers.dataBytes = 0;
    testsupport::addTiles(noLayers, {{kVillage, testsupport::mvtTile({testsupport::MvtLayer("streets")})}});
    testsupport::writePmtiles(maps / "streets.pmtiles", noLayers);

    testsupport::LogCapture log;
    open();
    EXPECT_TRUE(folder->files().empty());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    for (const char* skipped : {"shortbread.mbtiles", "brotli.pmtiles", "webp.pmtiles", "streets.pmtiles"}) {
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(skipped) != std::string::npos; }),
                  1)
            << skipped;
    }
    EXPECT_TRUE(log.contains("maps: " + (maps / "brotli.pmtiles").string() +
                             " has its directories compressed with brotli, which is not read; not shown"));
}

}  // namespace
