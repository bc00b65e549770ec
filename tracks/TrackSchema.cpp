/*
 * Brings a tracks database from the schema number it carries up to the number of entries in
 * kMigrations, so appending an entry raises the schema version by itself. prepareTrackFile() reads
 * the number, turns away an unreadable or newer file, switches the journal mode and then runs the
 * entries still due. It has to succeed before statements on these tables are prepared.
 */
#include "tracks/TrackSchema.h"

#include "platform/SqliteStatement.h"

#include <sqlite3.h>

#include <iterator>

namespace {

// Entry N brings a file from schema N to N + 1. Append only: a released
// step never changes, since files made by it exist.
const char* const kMigrations[] = {
    // Times are milliseconds since 1970 UTC; a track's end is NULL while it records.
    R"(CREATE TABLE tracks(id INTEGER PRIMARY KEY, name TEXT NOT NULL, start INTEGER NOT NULL, end INTEGER);
       CREATE TABLE points(track INTEGER NOT NULL REFERENCES tracks(id) ON DELETE CASCADE,
                           segment INTEGER NOT NULL, time INTEGER, latitude REAL NOT NULL,
                           longitude REAL NOT NULL, altitude REAL, accuracy REAL, speed REAL, course REAL);
       CREATE INDEX points_of_track ON points(track);
       CREATE TABLE waypoints(id INTEGER PRIMARY KEY, track INTEGER REFERENCES tracks(id) ON DELETE SET NULL,
                              asset TEXT NOT NULL, name TEXT NOT NULL, note TEXT NOT NULL, time INTEGER,
                              latitude REAL NOT NULL, longitude REAL NOT NULL, altitude REAL);)",
};

int fileVersion(sqlite3* db)
{
    platform::SqliteStatement version(db, "PRAGMA user_version");
    return version.step() ? static_cast<int>(version.integer(0)) : -1;
}

std::string sqliteError(sqlite3* db, const std::string& doing) { return doing + ": " + sqlite3_errmsg(db); }

}  // namespace

int trackSchemaVersion() { return static_cast<int>(std::size(kMigrations)); }

std::string prepareTrackFile(sqlite3* db)
{
    const int found = fileVersion(db);
    if (found < 0)
        return sqliteError(db, "cannot read the tracks file");
    // Checked before the WAL switch below, which itself writes to the file.
    if (found > trackSchemaVersion())
        return "the tracks file was made by a newer version of the app (schema " + std::to_string(found) +
               ", this one knows " + std::to_string(trackSchemaVersion()) + "); it is left as it is";
    if (sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteError(db, "cannot open the tracks file");
    for (int version = found; version < trackSchemaVersion(); ++version) {
        // The number is stamped in the same transaction as the tables: a file at 0 gets the tables
        // and the number 1 together, or neither.
        const std::string step = std::string("BEGIN IMMEDIATE;") + kMigrations[version] +
                                 "PRAGMA user_version = " + std::to_string(version + 1) + "; COMMIT;";
        if (sqlite3_exec(db, step.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            // Taken before the rollback, whose own result would replace the connection's message.
            const std::string why = sqliteError(db, "cannot update the tracks file");
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return why;
        }
    }
    return {};
}
