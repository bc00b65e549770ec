#include "platform/tiles/mbtiles/MbtilesTileSource.h"
#include "tests/platform/tiles/MbtilesWriter.h"
#include "tests/platform/tiles/TileImages.h"
#include "tests/platform/tiles/TileWait.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <fstream>

using platform::Tile;
using testsupport::writeMbtiles;

namespace {

class Mbtiles : public ::testing::Test {
protected:
    testsupport::TestServices fakes;
    testsupport::TemporaryDirectory folder{"mbtiles"};
};

TEST_F(Mbtiles, TilesByTheirXyzKeyAndTheFilesMetadata)
{
    // A name that would break any SQL it were written into.
    const auto file = folder.path() / "it's \"a\" map; DROP TABLE tiles.mbtiles";
    writeMbtiles(file, {{"attribution", "Survey of Testland"}, {"maxzoom", "3"}},
                 {{{2, 1, 0}, testsupport::solidPng(Qt::blue)},
                  {{2, 1, 3}, testsupport::solidPng(Qt::green)},
                  {{3, 0, 0}, "not a PNG at all"},
                  {{3, 0, 1}, "<html>no PNG either</html>"}});
    platform::MbtilesTileSource source(fakes.services, file, "configured");
    EXPECT_EQ(source.attribution(), "configured");

    const auto north = testsupport::requestTile(source, {2, 1, 0});
    EXPECT_EQ(north->status, Tile::Status::Ready);
    EXPECT_EQ(north->size, 8);
    EXPECT_EQ(north->pixels.front(), 0xff0000ffu);
    EXPECT_EQ(testsupport::requestTile(source, {2, 1, 3})->pixels.front(), 0xff00ff00u);
    // Stored bytes that are no image are never handed on; the first is logged.
    {
        testsupport::LogCapture log;
        EXPECT_EQ(testsupport::requestTile(source, {3, 0, 0})->status, Tile::Status::Failed);
        EXPECT_EQ(testsupport::requestTile(source, {3, 0, 1})->status, Tile::Status::Failed);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(testsupport::requestTile(source, {2, 0, 0})->status, Tile::Status::Missing);
    EXPECT_EQ(testsupport::requestTile(source, {4, 0, 0})->status, Tile::Status::Missing);
    EXPECT_EQ(source.attribution(), "Survey of Testland");
    EXPECT_EQ(source.maxZoom(), 3);
}

TEST_F(Mbtiles, FilesThatAreNoTileFilesGiveNoTilesAndOneLogLine)
{
    const auto notSqlite = folder.path() / "photo.mbtiles";
    std::ofstream(notSqlite) << std::string(8192, 'p');
    const auto noTiles = folder.path() / "empty.mbtiles";
    // A real database, but without a tiles table and with a maxzoom that is not a number.
    writeMbtiles(noTiles, {{"maxzoom", "many"}}, {}, false);
    const auto missing = folder.path() / "none.mbtiles";
    for (const auto& file : {notSqlite, noTiles, missing}) {
        // A new capture and source for each file, so the single line is counted per file over both
        // requests.
        testsupport::LogCapture log;
        platform::MbtilesTileSource source(fakes.services, file, "configured");
        for (int x : {0, 1})
            EXPECT_EQ(testsupport::requestTile(source, {1, x, 0})->status, Tile::Status::Missing) << file;
        EXPECT_EQ(log.lines().size(), 1u) << file;
        EXPECT_EQ(source.attribution(), "configured");
    }
    // Opened read-only: nothing was created.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
