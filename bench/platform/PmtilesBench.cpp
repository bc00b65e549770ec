#include "platform/tiles/vector/PmtilesArchive.h"
#include "platform/tiles/vector/PmtilesTileId.h"
#include "tests/support/PmtilesWriter.h"
#include "tests/support/TemporaryDirectory.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr std::uint64_t kArchiveBytes = std::uint64_t{1} << 30;
// Every zoom-14 tile of a 512 by 512 block, some 60 by 30 km in the Alps.
constexpr int kSide = 512;
constexpr platform::TileKey kCorner{14, 8500, 5700};

// A 1 GB archive of a region's zoom-14 tiles in leaf directories of 4096
// entries, as go-pmtiles and planetiler lay them out; the tile data is
// spread over the whole gigabyte and left a hole, so that the file takes
// no room.
struct RegionArchive {
    RegionArchive()
    {
        testsupport::PmtilesContent content;
        content.tileCompression = platform::PmtilesCompression::None;
        content.leafEntries = 4096;
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y)
                ids.push_back(platform::pmtilesTileId({kCorner.z, kCorner.x + x, kCorner.y + y}));
        std::sort(ids.begin(), ids.end());
        const std::uint64_t spacing = kArchiveBytes / ids.size();
        for (std::size_t i = 0; i < ids.size(); ++i)
            content.entries.push_back({ids[i], i * spacing, 700, 1});
        content.dataBytes = kArchiveBytes;
        testsupport::writePmtiles(file, content);
    }

    testsupport::TemporaryDirectory folder{"pmtiles-bench"};
    const std::filesystem::path file = folder.path() / "region.pmtiles";
    std::vector<std::uint64_t> ids;
};

const RegionArchive& region()
{
    static const RegionArchive archive;
    return archive;
}

// Opening the archive and reading one tile: the header and root directory,
// one leaf directory, the tile. A new archive each time, its leaves not yet
// cached; the tiles asked for go round the region's leaves.
void PmtilesOpenAndFindTile(benchmark::State& state)
{
    const RegionArchive& archive = region();
    std::size_t next = 0;
    for (auto _ : state) {
        std::string error;
        const auto opened = platform::PmtilesArchive::open(archive.file, error);
        next = (next + 4099) % archive.ids.size();
        const platform::Tile tile = opened->stored(*platform::pmtilesTileKey(archive.ids[next]));
        if (tile.status != platform::Tile::Status::Ready)
            state.SkipWithError(tile.error.c_str());
        benchmark::DoNotOptimize(tile);
    }
}
BENCHMARK(PmtilesOpenAndFindTile)->Unit(benchmark::kMicrosecond);

// A tile of an archive opened once, its leaf cached or not.
void PmtilesFindTile(benchmark::State& state)
{
    const RegionArchive& archive = region();
    std::string error;
    const auto opened = platform::PmtilesArchive::open(archive.file, error);
    std::size_t next = 0;
    for (auto _ : state) {
        next = (next + 4099) % archive.ids.size();
        benchmark::DoNotOptimize(opened->stored(*platform::pmtilesTileKey(archive.ids[next])));
    }
}
BENCHMARK(PmtilesFindTile)->Unit(benchmark::kMicrosecond);

}  // namespace
