/*
 * Works out from a map file's own tables whether its tiles can be shown, and with which bounds,
 * zooms, credit and vector schema. readMbtilesInfo() goes from cheap checks to dearer ones: open
 * the file, test for the tiles table, read the metadata, settle the format, then the zooms. The
 * tiles themselves are looked at where the metadata leaves something out. Text from the file is
 * parsed strictly, and a value that does not parse counts as missing. The first check to fail
 * fills `why` and ends the reading.
 */
#include "platform/tiles/mbtiles/MbtilesInfo.h"

#include "platform/SqliteStatement.h"
#include "platform/tiles/TileImage.h"
#include "platform/tiles/vector/VectorSchemas.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string_view>

namespace platform {

namespace {

constexpr std::size_t kMaxAttribution = 200;

using Database = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

// Text from the file fit for a log line: printable ASCII, a few words long.
std::string loggable(std::string_view text)
{
    std::string shown;
    // A byte outside printable ASCII becomes one question mark, so a two-byte UTF-8 character
    // shows as two.
    for (const char c : text.substr(0, 24))
        shown += c >= ' ' && c <= '~' ? c : '?';
    return shown;
}

std::optional<int> zoomOf(std::string_view text)
{
    int zoom = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), zoom);
    // The whole text must be the number: "14" gives 14, while "14.0", " 14", "-1" and "25" give
    // nothing.
    if (error != std::errc() || end != text.data() + text.size() || zoom < 0 || zoom > MbtilesInfo::kMaxZoom)
        return std::nullopt;
    return zoom;
}

// "west,south,east,north" in degrees; a box that is empty or leaves the
// world is not taken.
std::optional<GeoBounds> boundsOf(std::string_view text)
{
    std::array<double, 4> sides{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < sides.size(); ++i) {
        // std::from_chars skips no spaces itself, so they are passed over on both sides of each
        // number.
        while (at < end && *at == ' ')
            ++at;
        const auto [next, error] = std::from_chars(at, end, sides[i]);
        if (error != std::errc())
            return std::nullopt;
        at = next;
        while (at < end && *at == ' ')
            ++at;
        // A comma must follow each of the first three numbers; after the fourth, anything left
        // over is caught by the test against `end` below.
        if (i + 1 < sides.size() && (at == end || *at++ != ','))
            return std::nullopt;
    }
    const auto [west, south, east, north] = sides;
    // Written as a negated "all of these hold" so that a NaN, which std::from_chars can read and
    // which fails every comparison, is refused too. A box across the 180th meridian, such as west
    // 170 and east -170, is also refused.
    if (at != end || !(west < east && south < north && west >= -180 && east <= 180 && south >= -90 && north <= 90))
        return std::nullopt;
    return GeoBounds{west, south, east, north};
}

struct Metadata {
    std::string format;
    std::optional<GeoBounds> bounds;
    std::optional<int> minZoom;
    std::optional<int> maxZoom;
    std::string attribution;
    std::vector<std::string> layerNames;
};

Metadata readMetadata(sqlite3* db)
{
    Metadata metadata;
    // A bounded read: a file may hold anything in its metadata.
    SqliteStatement rows(db, "SELECT name, substr(value, 1, 1024) FROM metadata LIMIT 64");
    // Where a name occurs twice the later row wins, even if its value does not parse and so clears
    // the earlier one.
    while (rows.step()) {
        const std::string_view name = rows.text(0);
        const std::string_view value = rows.text(1);
        if (name == "format") {
            metadata.format = value.substr(0, 32);
            // Lower case lets "PNG" match "png" later. The lambda takes unsigned char because
            // std::tolower is undefined for negative values.
            std::transform(metadata.format.begin(), metadata.format.end(), metadata.format.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        } else if (name == "bounds") {
            metadata.bounds = boundsOf(value);
        } else if (name == "minzoom") {
            metadata.minZoom = zoomOf(value);
        } else if (name == "maxzoom") {
            metadata.maxZoom = zoomOf(value);
        } else if (name == "attribution") {
            metadata.attribution = attributionText(value);
        }
    }
    // Longer than the others: it lists every layer with its fields.
    SqliteStatement json(db, "SELECT substr(value, 1, 262144) FROM metadata WHERE name = 'json' LIMIT 1");
    if (json.step())
        metadata.layerNames = vectorLayerNames(json.text(0));
    return metadata;
}

// The schema of vector tiles whose layers the metadata names, or else
// those of a tile of the deepest zoom (the shallow ones may hold few).
std::optional<VectorSchema> schemaOf(sqlite3* db, const Metadata& metadata)
{
    // Once layers are named they decide alone: if they fit no schema, the tiles are not asked as
    // well.
    if (!metadata.layerNames.empty())
        return vectorSchemaOf(metadata.layerNames);
    SqliteStatement deepest(db, "SELECT tile_data FROM tiles ORDER BY zoom_level DESC LIMIT 1");
    return deepest.step() ? vectorSchemaOf(vectorLayerNamesOfTile(deepest.blob(0))) : std::nullopt;
}

// Empty when the format is one this program shows (`schema` set for vector
// tiles), else what is wrong with it.
std::string formatProblem(sqlite3* db, const Metadata& metadata, std::optional<VectorSchema>& schema)
{
    const std::string& format = metadata.format;
    // A named image format is taken at its word, without decoding a tile.
    if (format == "png" || format == "jpg" || format == "jpeg")
        return {};
    if (format == "pbf") {
        schema = schemaOf(db, metadata);
        return schema ? "" : "holds vector tiles of another schema than OpenMapTiles or Protomaps";
    }
    if (!format.empty())
        return "holds " + loggable(format) + " tiles; only PNG, JPEG and vector tiles are shown";
    SqliteStatement first(db, "SELECT tile_data FROM tiles LIMIT 1");
    if (!first.step())
        return "holds no tiles";
    // With no format named, the first tile decides: an image if it decodes as one, otherwise
    // vector tiles if a schema can be found. `bytes` points into the row of `first`, which must
    // stay where it is while they are used.
    const std::string_view bytes = first.blob(0);
    if (!bytes.empty() && decodeTileImage(bytes))
        return {};
    schema = schemaOf(db, metadata);
    return schema ? "" : "names no format and its tiles are not PNG or JPEG images";
}

// The zooms the metadata names; one it leaves out (or a pair that makes no
// sense) is the one the tiles have. False when there are no tiles to ask.
bool readZooms(sqlite3* db, const Metadata& metadata, MbtilesInfo& info)
{
    // Taking both zooms from the metadata spares the query below, which may have to walk the whole
    // table.
    if (metadata.minZoom && metadata.maxZoom && *metadata.minZoom <= *metadata.maxZoom) {
        info.minZoom = *metadata.minZoom;
        info.maxZoom = *metadata.maxZoom;
        return true;
    }
    SqliteStatement zooms(db, "SELECT MIN(zoom_level), MAX(zoom_level) FROM tiles");
    // MIN and MAX over an empty table still give one row, of nulls, so step() alone does not show
    // that there are no tiles.
    if (!zooms.step() || zooms.isNull(0))
        return false;
    const auto zoom = [&zooms](int column) {
        // Clamped while still 64 bits wide, so that a huge stored value cannot wrap when narrowed:
        // -1 becomes 0 and 30 becomes 24.
        return static_cast<int>(std::clamp<std::int64_t>(zooms.integer(column), 0, MbtilesInfo::kMaxZoom));
    };
    const int stored[] = {zoom(0), zoom(1)};
    info.minZoom = metadata.minZoom.value_or(stored[0]);
    info.maxZoom = metadata.maxZoom.value_or(stored[1]);
    // One named zoom can contradict the tiles: a named minimum of 12 with tiles from 0 to 10 would
    // give 12 to 10, so both ends are taken from the tiles, 0 to 10.
    if (info.minZoom > info.maxZoom) {
        info.minZoom = stored[0];
        info.maxZoom = stored[1];
    }
    return true;
}

}  // namespace

// Undoes the Web Mercator projection. Rows count from the north, so row y + 1 gives the south
// edge. Tile 1/1/0 has 2 tiles a side: west 1 / 2 * 360 - 180 = 0, east 180, south 0 and north
// about 85.0511.
GeoBounds GeoBounds::of(TileKey key)
{
    const double tiles = std::exp2(key.z);
    const auto latitude = [tiles](int y) {
        return std::atan(std::sinh(std::numbers::pi * (1 - 2 * y / tiles))) * 180 / std::numbers::pi;
    };
    return {key.x / tiles * 360 - 180, latitude(key.y + 1), (key.x + 1) / tiles * 360 - 180, latitude(key.y)};
}

std::optional<MbtilesInfo> readMbtilesInfo(const std::filesystem::path& file, std::string& why)
{
    sqlite3* opened = nullptr;
    const int status = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the status is looked at, since SQLite can hand back a connection even when
    // opening fails, and that one must be closed as well.
    const Database db(opened, sqlite3_close);
    if (status != SQLITE_OK) {
        why = std::string("cannot be opened (") + (db ? sqlite3_errmsg(db.get()) : "no memory") + ")";
        return std::nullopt;
    }
    // Only compiled, not run: that fails when the table or one of the columns is missing. SQLite
    // reads the file's header no earlier than this, so a file of another kind can pass the open
    // and fail here.
    if (!SqliteStatement(db.get(), "SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles LIMIT 0")) {
        why = std::string("is not an MBTiles file (") + sqlite3_errmsg(db.get()) + ")";
        return std::nullopt;
    }
    const Metadata metadata = readMetadata(db.get());
    MbtilesInfo info;
    why = formatProblem(db.get(), metadata, info.schema);
    if (!why.empty())
        return std::nullopt;
    info.bounds = metadata.bounds.value_or(GeoBounds{});
    info.attribution = metadata.attribution;
    if (!readZooms(db.get(), metadata, info)) {
        why = "holds no tiles";
        return std::nullopt;
    }
    return info;
}

std::string attributionText(std::string_view html)
{
    std::string text;
    bool inTag = false;
    // Tags leave nothing behind and do not count towards the limit; one that is not closed
    // swallows the rest.
    for (std::size_t i = 0; i < html.size() && text.size() < kMaxAttribution; ++i) {
        const char c = html[i];
        if (inTag) {
            inTag = c != '>';
            continue;
        }
        if (c == '<') {
            inTag = true;
            continue;
        }
        bool replaced = false;
        for (const auto& [entity, character] : {std::pair{"&copy;", "\u00a9"},
                                                {"&amp;", "&"},
                                                {"&nbsp;", " "},
                                                {"&lt;", "<"},
                                                {"&gt;", ">"},
                                                {"&quot;", "\""}}) {
            if (html.substr(i).starts_with(entity)) {
                text += character;
                // The loop adds the last step. Moving past the entity also keeps its result from
                // being read again: "&amp;lt;" gives "&lt;", not "<".
                i += std::string_view(entity).size() - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            text += c == '\n' || c == '\t' || c == '\r' ? ' ' : c;
    }
    return text;
}

}  // namespace platform
