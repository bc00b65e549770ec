/*
 * Tests the PMTiles reader from its parts up to whole files: the numbering of tiles, the decoding
 * and searching of a directory, then archives written to disk and opened again. In the fixture
 * tests a PmtilesContent is filled, addTiles adds entries for keys and texts, writePmtiles puts it
 * all in the fixture's file, and PmtilesArchive reads that file back. The tests of damage start
 * from a good archive and change its entries or bytes. A tile the archive does not hold must come
 * back Missing, a damaged one Failed.
 */
#include "platform/tiles/vector/PmtilesArchive.h"
#include "platform/tiles/vector/PmtilesTileId.h"
#include "tests/support/PmtilesWriter.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

using platform::PmtilesArchive;
using platform::PmtilesCompression;
using platform::PmtilesEntry;
using platform::Tile;
using platform::TileKey;
using testsupport::PmtilesContent;

namespace {

TEST(PmtilesTileId, TilesAlongTheCurveZoomByZoom)
{
    // Zoom 0 takes one id and zoom 1 the next four, so zoom 2 starts at 5. The four keys of zoom 1
    // go down, right and up again, which a row-by-row numbering would not match.
    const struct {
        TileKey key;
        std::uint64_t id;
    } known[] = {
        {{0, 0, 0}, 0},
        {{1, 0, 0}, 1},
        {{1, 0, 1}, 2},
        {{1, 1, 1}, 3},
        {{1, 1, 0}, 4},
        {{2, 0, 0}, 5},
        {{12, 3423, 1763}, 19078479},
    };
    for (const auto& k : known) {
        EXPECT_EQ(platform::pmtilesTileId(k.key), k.id) << k.id;
        EXPECT_EQ(platform::pmtilesTileKey(k.id), k.key) << k.id;
    }
    // 1 << 30 still fits an int. The third key is on the bottom row, from zoom 2 on away from the
    // corners; at zoom 0 the three keys are one tile.
    for (int z = 0; z <= 30; ++z) {
        const int last = (1 << z) - 1;
        for (const TileKey key : {TileKey{z, 0, 0}, TileKey{z, last, last}, TileKey{z, last / 3, last}}) {
            const std::uint64_t id = platform::pmtilesTileId(key);
            EXPECT_EQ(platform::pmtilesTileKey(id), key) << z;
        }
    }
    // Four times a zoom's first id plus one is the first id of the next zoom, as 1 * 4 + 1 = 5 is
    // for zoom 2. So this is the first id of zoom 31, which must give no key.
    const std::uint64_t pastZoom30 = platform::pmtilesTileId({30, 0, 0}) * 4 + 1;
    EXPECT_FALSE(platform::pmtilesTileKey(pastZoom30));
}

TEST(PmtilesDirectory, EntriesAsStoredAndTheOneThatHoldsATile)
{
    const std::vector<PmtilesEntry> entries = {
        {5, 0, 10, 1},     // one tile
        {6, 10, 20, 3},    // a run: 6, 7, 8; right after the one before
        {20, 500, 40, 1},  // after a gap in the ids and the bytes
        {100, 0, 300, 0},  // a leaf directory from 100 on
    };
    const std::string stored = testsupport::pmtilesDirectory(entries);
    std::string error;
    const auto read = platform::readPmtilesDirectory(stored, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, entries);

    // An entry answers for its first id and the rest of its run: 6 with a run of 3 holds 6, 7 and
    // 8, so 9 finds nothing. The leaf entry, with a run of 0, has no such end, so 1'000'000 still
    // leads to it.
    const struct {
        std::uint64_t id;
        const PmtilesEntry* entry;
    } lookups[] = {
        {4, nullptr},  {5, &entries[0]},  {6, &entries[1]}, {8, &entries[1]},   {9, nullptr},
        {19, nullptr}, {20, &entries[2]}, {21, nullptr},    {100, &entries[3]}, {1'000'000, &entries[3]},
    };
    for (const auto& l : lookups) {
        const PmtilesEntry* found = platform::findPmtilesEntry(*read, l.id);
        EXPECT_EQ(found ? *found : PmtilesEntry{}, l.entry ? *l.entry : PmtilesEntry{}) << l.id;
    }
    EXPECT_EQ(platform::findPmtilesEntry({}, 0), nullptr);
}

TEST(PmtilesDirectory, BrokenDirectoriesAreRefused)
{
    const auto varints = [](std::initializer_list<std::uint64_t> values) {
        std::string out;
        for (const auto v : values)
            protozero::add_varint_to_buffer(&out, v);
        return out;
    };
    // Stored column by column: the count 2, id steps 5 and 1 (ids 5 and 6), runs 1 and 1, lengths
    // 10 and 10, then offsets. An offset is stored plus one, so 1 means 0, while 0 means right
    // after the entry before, here 10. The cases below that list two entries each change one of
    // these values.
    const std::string good = varints({2, 5, 1, 1, 1, 10, 10, 1, 0});
    std::string error;
    ASSERT_TRUE(platform::readPmtilesDirectory(good, error)) << error;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"a truncated varint", good.substr(0, good.size() - 1) + "\xff"},
        {"a count past what the bytes hold", varints({1'000'000, 5, 1, 1, 1})},
        {"a count past the most", varints({std::uint64_t{1} << 40})},
        {"ids out of order", varints({2, 5, 0, 1, 1, 10, 10, 1, 0})},
        {"ids overflowing", varints({2, ~std::uint64_t{0}, 1, 1, 1, 10, 10, 1, 0})},
        {"a length of 0", varints({2, 5, 1, 1, 1, 0, 10, 1, 0})},
        {"a first offset following nothing", varints({2, 5, 1, 1, 1, 10, 10, 0, 0})},
        {"a run past 32 bits", varints({2, 5, 1, std::uint64_t{1} << 33, 1, 10, 10, 1, 0})},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(platform::readPmtilesDirectory(c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

class Pmtiles : public ::testing::Test {
protected:
    // Checks with EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    // A null archive therefore reaches the caller, which has to ASSERT on it before use.
    std::unique_ptr<PmtilesArchive> written(const PmtilesContent& content)
    {
        testsupport::writePmtiles(file, content);
        std::string error;
        auto archive = PmtilesArchive::open(file, error);
        EXPECT_TRUE(archive) << error;
        return archive;
    }

    // A tile for each key of zoom 10 from (500, 300) on, each its own text;
    // the column x = 510 all of one text, a run along the curve.
    static std::vector<std::pair<TileKey, std::string>> tiles()
    {
        std::vector<std::pair<TileKey, std::string>> made;
        for (int x = 500; x < 520; ++x) {
            for (int y = 300; y < 320; ++y)
                made.push_back({{10, x, y}, x == 510 ? "same" : "tile " + std::to_string(x) + "," + std::to_string(y)});
        }
        return made;
    }

    // Has to be declared before file, whose initializer uses it, as members are set up in the
    // order of their declaration.
    testsupport::TemporaryDirectory folder{"pmtiles"};
    const std::filesystem::path file = folder.path() / "valley.pmtiles";
};

TEST_F(Pmtiles, TilesThroughTheRootAndLeafDirectoriesGzippedOrNot)
{
    // A leafEntries of 0 keeps the entries in the root; any other number is how many go into one
    // leaf.
    const struct {
        const char* what;
        PmtilesCompression compression;
        std::size_t leafEntries;
    } layouts[] = {
        {"gzip, root only", PmtilesCompression::Gzip, 0},           {"none, root only", PmtilesCompression::None, 0},
        {"gzip, leaves of 7", PmtilesCompression::Gzip, 7},         {"none, leaves of 1", PmtilesCompression::None, 1},
        {"unknown, leaves of 50", PmtilesCompression::Unknown, 50},
    };
    for (const auto& layout : layouts) {
        PmtilesContent content;
        content.internalCompression = layout.compression;
        content.tileCompression = layout.compression;
        content.leafEntries = layout.leafEntries;
        content.metadata = R"({"vector_layers": [{"id": "water"}]})";
        testsupport::addTiles(content, tiles());
        const auto archive = written(content);
        ASSERT_TRUE(archive) << layout.what;
        for (const auto& [key, bytes] : tiles()) {
            const Tile tile = archive->stored(key);
            ASSERT_EQ(tile.status, Tile::Status::Ready) << layout.what << " " << tile.error;
            EXPECT_EQ(tile.encoded, bytes) << layout.what;
        }
        // One column to either side of the stored block, the parent and a child of its first tile,
        // the world tile, and a column outside the grid, as zoom 10 ends at 1023. Each must be
        // Missing, not Failed.
        for (const TileKey absent : {TileKey{10, 499, 300}, TileKey{10, 520, 319}, TileKey{9, 250, 150},
                                     TileKey{0, 0, 0}, TileKey{11, 1000, 600}, TileKey{10, 1024, 0}}) {
            EXPECT_EQ(archive->stored(absent).status, Tile::Status::Missing) << layout.what;
        }
        std::string error;
        EXPECT_EQ(archive->metadata(error), content.metadata) << layout.what << error;
    }
}

TEST_F(Pmtiles, ThreadsReadAtOnceThroughLeavesTheCacheLetsGo)
{
    PmtilesContent content;
    content.leafEntries = 1;  // more leaves than are kept
    testsupport::addTiles(content, tiles());
    // With one entry to a leaf there are as many leaves as entries. Were there no more than the
    // cache keeps, no leaf would have to be let go and read again.
    ASSERT_GT(content.entries.size(), PmtilesArchive::kCachedLeaves);
    const auto archive = written(content);
    ASSERT_TRUE(archive);
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop goes on changing it. The other captures are references,
        // which hold because the threads are joined before the test body ends.
        readers.emplace_back([&, t] {
            auto all = tiles();
            // Each reader has its own list and its own start, at tile 0, 97, 194 or 291 of the
            // 400, so that they ask for different leaves at the same time.
            std::rotate(all.begin(), all.begin() + 97 * t, all.end());
            for (const auto& [key, bytes] : all)
                wrong += archive->stored(key).encoded != bytes;
        });
    }
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(Pmtiles, TheHeaderAsWritten)
{
    PmtilesContent content;
    // The tiles are texts of zoom 10 alone, so the PNG type and zooms 3 to 15 can only come from
    // the header. The bounds go in as west, south, east, north.
    content.tileType = platform::PmtilesTileType::Png;
    content.minZoom = 3;
    content.maxZoom = 15;
    content.bounds[0] = 7.5;
    content.bounds[1] = 46.25;
    content.bounds[2] = 8.125;
    content.bounds[3] = 47;
    testsupport::addTiles(content, tiles());
    const auto archive = written(content);
    ASSERT_TRUE(archive);
    const auto& header = archive->header();
    EXPECT_EQ(header.tileType, platform::PmtilesTileType::Png);
    EXPECT_EQ(header.minZoom, 3);
    EXPECT_EQ(header.maxZoom, 15);
    EXPECT_DOUBLE_EQ(header.west, 7.5);
    EXPECT_DOUBLE_EQ(header.south, 46.25);
    EXPECT_DOUBLE_EQ(header.east, 8.125);
    EXPECT_DOUBLE_EQ(header.north, 47);
    EXPECT_EQ(header.tileEntries, content.entries.size());
    EXPECT_LT(header.tileEntries, tiles().size());  // the run is one entry
}

TEST_F(Pmtiles, ArchivesThatCannotBeReadSayWhy)
{
    PmtilesContent good;
    testsupport::addTiles(good, tiles());
    testsupport::writePmtiles(file, good);
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto with = [&bytes](std::size_t at, std::string replaced) {
        std::string changed = bytes;
        changed.replace(at, replaced.size(), replaced);
        return changed;
    };
    const auto brotli = [&](std::size_t at) { return with(at, std::string(1, '\x03')); };
    // The SQLite text is 215 bytes long, more than the 127 before the root directory, so its
    // content and not its size gets it refused. In the zoom case 0x1f is the 31 of the message. A
    // null error accepts any message that is not empty.
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty", "", "is not a PMTiles archive"},
        {"another format", "SQLite format 3" + std::string(200, '\0'), "is not a PMTiles archive"},
        {"version 2", with(7, std::string(1, '\x02')), "is a PMTiles archive of version 2; only version 3 is read"},
        {"cut within the header", bytes.substr(0, 100), "is not a PMTiles archive"},
        {"cut within the tile data", bytes.substr(0, bytes.size() - 1), "names a part beyond the archive's end"},
        {"brotli directories", brotli(97), "has its directories compressed with brotli, which is not read"},
        {"zstd tiles", with(98, std::string(1, '\x04')), "has its tiles compressed with zstd, which is not read"},
        {"zooms past 30", with(101, std::string(1, '\x1f')), "names zooms 0 to 31"},
        {"a broken root", with(127, "\xff\xff"), nullptr},
    };
    for (const auto& c : cases) {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before open reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        std::string error;
        EXPECT_FALSE(PmtilesArchive::open(file, error)) << c.what;
        if (c.error)
            EXPECT_EQ(error, c.error) << c.what;
        else
            EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_FALSE(PmtilesArchive::open(folder.path() / "none.pmtiles", error));
    EXPECT_FALSE(PmtilesArchive::open(folder.path(), error));
}

TEST_F(Pmtiles, ABrokenLeafOrTileFailsThatTileOnly)
{
    PmtilesContent content;
    content.leafEntries = 10;
    testsupport::addTiles(content, tiles());
    // One tile's entry pointing past the tile data, one leaf's past the leaves.
    content.entries[3].length = static_cast<std::uint32_t>(content.dataBytes);
    // Entry 3 now claims as many bytes as all the tile data has, so from any offset above 0 it
    // runs past the end. Opening must succeed all the same: the entry fails only when its tile is
    // asked for.
    auto archive = written(content);
    ASSERT_TRUE(archive);
    const auto keyOf = [&content](std::size_t entry) {
        return *platform::pmtilesTileKey(content.entries[entry].tileId);
    };
    EXPECT_EQ(archive->stored(keyOf(3)).status, Tile::Status::Failed);
    EXPECT_EQ(archive->stored(keyOf(4)).status, Tile::Status::Ready);

    // A leaf directory that is not gzip, though the header says so.
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The header keeps the position of the leaf directories in eight bytes at offset 40. They are
    // copied in the host's byte order, so this needs a little-endian machine.
    std::uint64_t leavesAt = 0;
    std::memcpy(&leavesAt, bytes.data() + 40, 8);
    bytes[leavesAt] = 'x';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    std::string error;
    // Entries 3 and 4 were read through the leaf just changed, and the earlier archive may still
    // have it cached. A newly opened one has to read it from the file. The root is untouched, so
    // opening works.
    archive = PmtilesArchive::open(file, error);
    ASSERT_TRUE(archive) << error;
    const Tile broken = archive->stored(keyOf(0));
    EXPECT_EQ(broken.status, Tile::Status::Failed);
    EXPECT_FALSE(broken.error.empty());
    // With ten entries to a leaf, entry 10 is the first of the second leaf, which is still whole.
    EXPECT_EQ(archive->stored(keyOf(10)).status, Tile::Status::Ready);
}

}  // namespace
