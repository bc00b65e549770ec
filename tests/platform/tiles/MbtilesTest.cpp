/*
 * Builds small MBTiles databases with SQLite and reads them back through the tile source. The
 * writer stores rows counted from the south while requests use keys counted from the north, so
 * each lookup also checks the flip. One test covers a good file and its metadata, the other covers
 * files that hold no tiles, where each request must be answered as missing and the log must not
 * fill up.
 */
#include "platform/tiles/mbtiles/MbtilesTileSource.h"
#include "tests/platform/tiles/TileWait.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

using platform::Tile;

namespace {

// Writes an MBTiles file: its metadata, and each tile under its TMS row.
void writeMbtiles(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& metadata,
                  const std::vector<std::pair<platform::TileKey, std::string>>& tiles, bool withTiles = true)
{
    sqlite3* db = nullptr;
    // A failed assertion only leaves this helper. The calling test runs on, with the failure
    // recorded.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE metadata (name TEXT, value TEXT)", nullptr, nullptr, nullptr);
    // Without the table the tile inserts can't be prepared, so withTiles = false goes with an
    // empty tile list.
    if (withTiles)
        sqlite3_exec(db, "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)",
                     nullptr, nullptr, nullptr);
    for (const auto& [name, value] : metadata) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO metadata VALUES (?1, ?2)", -1, &s, nullptr);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
        sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        // Statements still open would keep sqlite3_close from closing the database.
        sqlite3_finalize(s);
    }
    for (const auto& [key, data] : tiles) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES (?1, ?2, ?3, ?4)", -1, &s, nullptr);
        sqlite3_bind_int(s, 1, key.z);
        sqlite3_bind_int(s, 2, key.x);
        // TMS counts rows from the south. At zoom 2 there are four, so y 0 is stored as row 3 and
        // y 3 as row 0.
        sqlite3_bind_int(s, 3, (1 << key.z) - 1 - key.y);
        // The size is passed, so tile data may contain zero bytes.
        sqlite3_bind_blob(s, 4, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
}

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
                 {{{2, 1, 0}, "north tile"}, {{2, 1, 3}, "south tile"}, {{3, 0, 0}, "not a PNG at all"}});
    platform::MbtilesTileSource source(fakes.services, file, "configured");
    // Before the first request the source shows the configured attribution. The file's own value
    // replaces it once tiles have been asked for, as checked below.
    EXPECT_EQ(source.attribution(), "configured");

    // These two tiles mirror each other in the column, so a missing row flip would return each in
    // place of the other.
    EXPECT_EQ(testsupport::requestTile(source, {2, 1, 0})->encoded, "north tile");
    EXPECT_EQ(testsupport::requestTile(source, {2, 1, 3})->encoded, "south tile");
    // Stored bytes are handed on as they are; the map finds them unreadable.
    EXPECT_EQ(testsupport::requestTile(source, {3, 0, 0})->status, Tile::Status::Ready);
    EXPECT_EQ(testsupport::requestTile(source, {2, 0, 0})->status, Tile::Status::Missing);
    // Zoom 4 is past the maxzoom of 3 in the file.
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
