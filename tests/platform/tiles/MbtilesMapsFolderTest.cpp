/*
 * Writes small map files into a temporary folder and checks which of them are accepted, in what
 * order they are consulted, and when a tile comes from the next source instead. Single-colour
 * tiles make the origin of an answer readable from its first pixel, and the fake next source also
 * records what it was asked for. Most tests write their files first and then open the folder,
 * since the requests go through the source made there. The last one reads a file's metadata
 * directly.
 */
#include "platform/tiles/mbtiles/MapsFolder.h"
#include "platform/tiles/mbtiles/MapsFolderTileSource.h"
#include "platform/tiles/mbtiles/MbtilesInfo.h"
#include "tests/platform/tiles/MbtilesWriter.h"
#include "tests/platform/tiles/TileImages.h"
#include "tests/platform/tiles/TileWait.h"
#include "tests/support/FakeTileSource.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

using platform::MapsFolder;
using platform::MapsFolderTileSource;
using platform::Tile;
using platform::TileKey;
using testsupport::writeMbtiles;

namespace {

// Both colours are opaque and not zero, so neither can be mistaken for the 0 that colourOf returns
// when there is no tile.
constexpr std::uint32_t kGreen = 0xff00a000;
constexpr std::uint32_t kBlue = 0xff0000c0;
const std::uint32_t kNext = testsupport::FakeTileSource::colourOf(platform::MapLook::Standard);

std::string pngTile(std::uint32_t colour) { return testsupport::solidPng(QColor::fromRgba(colour)); }

// Gives the Web Mercator tile holding a coordinate, with rows counted from the north. For 47.37 N,
// 8.54 E at zoom 8 the column is 188.54 / 360 * 256 = 134.07, cut to 134, and the row is 89.66,
// cut to 89. Latitudes must stay within the Mercator limits, or the row leaves the grid.
TileKey keyAt(double latitude, double longitude, int zoom)
{
    const double tiles = std::exp2(zoom);
    const double phi = latitude * std::numbers::pi / 180;
    const double y = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2;
    return {zoom, static_cast<int>((longitude + 180) / 360 * tiles), static_cast<int>(y * tiles)};
}

const TileKey kZurich8 = keyAt(47.37, 8.54, 8);
const TileKey kMadrid8 = keyAt(40.42, -3.70, 8);

// Members are destroyed in reverse order, so the source and the folder go before the services and
// the temporary directory they were built on. The order also matters at the start, because the
// maps path is taken from home.
class MapsFolderTiles : public ::testing::Test {
protected:
    // The colour of the tile the source gives, or 0 for none.
    std::uint32_t colourOf(TileKey key)
    {
        const auto tile = testsupport::requestTile(*source, key);
        if (!tile || tile->status != Tile::Status::Ready || tile->pixels.empty())
            return 0;
        return tile->pixels.front();
    }

    // Has to run before colourOf, which dereferences the source. A second call replaces folder and
    // source together but keeps next, whose record of requests therefore carries on.
    void open()
    {
        folder = std::make_shared<MapsFolder>(fakes.services, maps, platform::MapDrawing{});
        source = std::make_shared<MapsFolderTileSource>(folder, next, platform::MapLook::Standard);
    }

    testsupport::TestServices fakes;
    testsupport::TemporaryDirectory home{"maps"};
    // Two levels below the temporary directory, so it does not exist at first; a test that writes
    // files before open() creates it itself.
    const std::filesystem::path maps = home.path() / "fieldcompass" / "maps";
    std::shared_ptr<testsupport::FakeTileSource> next =
        std::make_shared<testsupport::FakeTileSource>(platform::MapViewKind::Platform, platform::MapLook::Standard);
    std::shared_ptr<MapsFolder> folder;
    std::shared_ptr<MapsFolderTileSource> source;
};

TEST_F(MapsFolderTiles, TilesWithinAFilesBoundsAndZoomsComeFromItAndTheRestFromTheNextSource)
{
    open();  // makes the folder
    ASSERT_TRUE(std::filesystem::is_directory(maps));
    EXPECT_TRUE(folder->files().empty());

    // Stored tiles beyond the file's bounds or zooms count for nothing.
    writeMbtiles(maps / "zurich.mbtiles",
                 {{"format", "png"},
                  {"bounds", "8.0,47.0,9.0,48.0"},
                  {"minzoom", "6"},
                  {"maxzoom", "8"},
                  {"attribution", "<a href=\"https://survey.example\">&copy; Zurich Survey</a>"}},
                 {{kZurich8, pngTile(kGreen)},
                  {keyAt(47.37, 8.54, 6), pngTile(kGreen)},
                  {keyAt(47.37, 8.54, 5), pngTile(kGreen)},
                  {kMadrid8, pngTile(kGreen)}});
    // Opened anew so that the file just written is found.
    open();
    ASSERT_EQ(folder->files().size(), 1u);
    EXPECT_EQ(colourOf(kZurich8), kGreen);
    EXPECT_EQ(colourOf(keyAt(47.37, 8.54, 6)), kGreen);
    // Zooms 6 and 8 were both served without asking the next source, so both ends of the declared
    // zoom range are included.
    EXPECT_TRUE(next->requested.empty());

    const struct {
        const char* what;
        TileKey key;
    } elsewhere[] = {
        {"outside the bounds", kMadrid8},
        {"before the first zoom", keyAt(47.37, 8.54, 5)},
        {"past the last zoom", keyAt(47.37, 8.54, 9)},
        {"within, but not stored", keyAt(47.37, 8.54, 7)},
    };
    for (const auto& c : elsewhere)
        EXPECT_EQ(colourOf(c.key), kNext) << c.what;
    // The record was empty before the loop, so this shows one request for each of the four cases.
    EXPECT_EQ(next->requested.size(), std::size(elsewhere));

    EXPECT_EQ(source->maxZoom(), next->maxZoom());
    // The next source's credit comes first, and the file's follows with its link markup removed
    // and its entity turned into the sign.
    EXPECT_EQ(source->attribution(), "Fake tiles \u00b7 \u00a9 Zurich Survey");
}

TEST_F(MapsFolderTiles, TheFileWithTheDeepestZoomsComesFirstAndTheOthersFillItsGaps)
{
    // At zoom 10 both tiles lie within both files' bounds.
    const TileKey held = keyAt(47.37, 8.54, 10);
    // Column 537 starts near 8.79 E, so b-city's bounds still reach it; the tile is a gap only
    // because that file does not store it.
    const TileKey gap{10, held.x + 1, held.y};
    std::filesystem::create_directories(maps);
    writeMbtiles(maps / "a-region.mbtiles", {{"format", "png"}, {"bounds", "0,40,20,55"}, {"maxzoom", "10"}},
                 {{held, pngTile(kBlue)}, {gap, pngTile(kBlue)}});
    // The declared jpg does not keep the PNG tile from being shown.
    writeMbtiles(maps / "b-city.mbtiles", {{"format", "jpg"}, {"bounds", "8,47,9,48"}, {"maxzoom", "15"}},
                 {{held, pngTile(kGreen)}});
    open();
    ASSERT_EQ(folder->files().size(), 2u);
    // By name a-region would come first; the deeper maximum zoom, 15 against 10, puts b-city
    // ahead.
    EXPECT_EQ(folder->files().front()->path.filename(), "b-city.mbtiles");
    EXPECT_EQ(colourOf(held), kGreen);
    EXPECT_EQ(colourOf(gap), kBlue);
    EXPECT_EQ(source->maxZoom(), 16);  // the next source's, deeper still
    EXPECT_TRUE(next->requested.empty());
}

TEST_F(MapsFolderTiles, FilesThatCannotBeShownAreSkippedWithALineEach)
{
    std::filesystem::create_directories(maps);
    writeMbtiles(maps / "vector.mbtiles", {{"format", "pbf"}}, {{kZurich8, "\x1f\x8b vector tile"}});
    writeMbtiles(maps / "webp.mbtiles", {{"format", "webp"}}, {{kZurich8, "RIFF....WEBPVP8 "}});
    // Without a declared format the stored bytes have to decide: these begin like gzip data and
    // are refused, while unnamed-png, equally silent about its format, is accepted.
    writeMbtiles(maps / "unnamed-gzip.mbtiles", {}, {{kZurich8, "\x1f\x8b vector tile"}});
    writeMbtiles(maps / "empty.mbtiles", {}, {});
    writeMbtiles(maps / "no-tiles-table.mbtiles", {{"format", "png"}}, {}, false);
    std::ofstream(maps / "photo.mbtiles") << std::string(8192, 'p');
    std::ofstream(maps / "notes.txt") << "not a map file";
    writeMbtiles(maps / "unnamed-png.mbtiles", {}, {{kZurich8, pngTile(kGreen)}});

    // Capturing starts before open(), because the lines are written while the folder is read.
    testsupport::LogCapture log;
    open();
    const auto lines = log.lines();
    // Six lines for six unusable map files: notes.txt is passed over without a word.
    ASSERT_EQ(lines.size(), 6u);
    for (const char* skipped : {"vector", "webp", "unnamed-gzip", "empty", "no-tiles-table", "photo"}) {
        const std::string name = std::string(skipped) + ".mbtiles";
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(name) != std::string::npos; }),
                  1)
            << name;
    }
    ASSERT_EQ(folder->files().size(), 1u);
    EXPECT_EQ(folder->files().front()->info.maxZoom, kZurich8.z);  // from its tiles
    EXPECT_EQ(colourOf(kZurich8), kGreen);
}

TEST_F(MapsFolderTiles, StoredTilesThatAreNoImagesAreNeverShownAndLoggedOncePerFile)
{
    std::string damaged = pngTile(kGreen);
    // The beginning stays intact, so the tile still looks like a PNG and fails only further in.
    damaged.replace(damaged.size() / 2, 64, std::string(64, 'x'));
    const TileKey page = keyAt(47.37, 8.54, 3);
    const TileKey broken = keyAt(47.37, 8.54, 4);
    std::filesystem::create_directories(maps);
    writeMbtiles(maps / "mixed.mbtiles", {{"format", "png"}},
                 {{page, "<html>502 Bad Gateway</html>"}, {broken, damaged}, {kZurich8, pngTile(kGreen)}});
    open();
    // Started after open(), so that just the lines caused by tile requests are counted.
    testsupport::LogCapture log;
    // Two different bad tiles and one repeat must share a single line, since the count is kept per
    // file and not per tile.
    for (const TileKey key : {page, broken, page})
        EXPECT_EQ(colourOf(key), kNext);
    EXPECT_EQ(log.lines().size(), 1u);
    // A bad tile does not put the file out of use: its good one is still shown.
    EXPECT_EQ(colourOf(kZurich8), kGreen);
}

TEST_F(MapsFolderTiles, BoundsThatMakeNoSenseCoverTheWholeWorld)
{
    std::filesystem::create_directories(maps);
    // The default value stands for the whole world and is what each unusable bounds text must fall
    // back to.
    const platform::GeoBounds world;
    // Blanks around numbers are accepted. Swapped corners, three or five numbers, a longitude of
    // -190, semicolons and an empty text each discard the bounds as a whole, never just the part
    // that is wrong.
    const struct {
        const char* bounds;
        platform::GeoBounds expected;
    } cases[] = {
        {"8,47,9,48", {8, 47, 9, 48}}, {" -3.5 , 40.25 ,-3.25, 40.5 ", {-3.5, 40.25, -3.25, 40.5}},
        {"9,48,8,47", world},          {"8,47,9", world},
        {"8,47,9,48,10", world},       {"-190,47,9,48", world},
        {"8;47;9;48", world},          {"", world},
    };
    for (const auto& c : cases) {
        const auto file = maps / "bounds.mbtiles";
        // Each round reuses the path, so the previous file has to go before a new one is written.
        std::filesystem::remove(file);
        // The file stores no tiles, so its zooms are declared here and cannot come from its
        // contents.
        writeMbtiles(file, {{"format", "png"}, {"bounds", c.bounds}, {"minzoom", "0"}, {"maxzoom", "4"}}, {});
        std::string why;
        const auto info = platform::readMbtilesInfo(file, why);
        ASSERT_TRUE(info) << why;
        EXPECT_EQ(info->bounds.west, c.expected.west) << c.bounds;
        EXPECT_EQ(info->bounds.south, c.expected.south) << c.bounds;
        EXPECT_EQ(info->bounds.east, c.expected.east) << c.bounds;
        EXPECT_EQ(info->bounds.north, c.expected.north) << c.bounds;
    }
}

}  // namespace
