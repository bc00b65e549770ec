#pragma once

#include "platform/TileSource.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Writes an MBTiles file: its metadata, and each tile under its TMS row.
inline void writeMbtiles(const std::filesystem::path& file,
                         const std::vector<std::pair<std::string, std::string>>& metadata,
                         const std::vector<std::pair<platform::TileKey, std::string>>& tiles, bool withTiles = true)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE metadata (name TEXT, value TEXT)", nullptr, nullptr, nullptr);
    if (withTiles)
        sqlite3_exec(db,
                     "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)",
                     nullptr, nullptr, nullptr);
    for (const auto& [name, value] : metadata) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO metadata VALUES (?1, ?2)", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    for (const auto& [key, data] : tiles) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES (?1, ?2, ?3, ?4)", -1, &s, nullptr);
        sqlite3_bind_int(s, 1, key.z);
        sqlite3_bind_int(s, 2, key.x);
        sqlite3_bind_int(s, 3, (1 << key.z) - 1 - key.y);
        sqlite3_bind_blob(s, 4, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
}

}  // namespace testsupport
