/*
 * Measures what drawing a vector tile costs, for a village tile from the test support code and for
 * a dense city built here. ValleyVillage and SyntheticCity prepare stored bytes up front and hand
 * them to decodeAndDraw, which decodes and renders them anew in each iteration.
 * ValleyVillageDrawing decodes once and times the rendering, so the difference from ValleyVillage
 * shows the share of decoding. All of them draw with one shared renderer.
 */
#include "platform/tiles/basemap/BasemapData.h"
#include "platform/tiles/vector/VectorTileRenderer.h"
#include "tests/support/MvtWriter.h"
#include "tests/support/ValleyMap.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

using platform::MapLook;
using platform::TileKey;
using platform::VectorSchema;
using platform::VectorTile;
using platform::VectorTileRenderer;
using testsupport::MvtFeature;
using testsupport::MvtGeometry;
using testsupport::MvtLayer;
using testsupport::mvtTile;

namespace {

const VectorTileRenderer& renderer()
{
    // Built on the first call and kept until the process ends, so the basemap file is read once
    // for all benchmarks.
    static const VectorTileRenderer shared(platform::BasemapData::load(SOURCE_DIR "/data/basemap.bin"));
    return shared;
}

// What the map pays for a tile it has not drawn yet: inflating and decoding
// the stored bytes, then drawing them at 512 px over the basemap's ground.
void decodeAndDraw(benchmark::State& state, const std::string& bytes, TileKey source, TileKey drawn)
{
    for (auto _ : state) {
        const auto tile = testsupport::decodedStoredTile(bytes);
        if (!tile) {
            state.SkipWithError("the tile does not decode");
            // SkipWithError alone would not end the range-for loop, and rendering needs a decoded
            // tile.
            return;
        }
        benchmark::DoNotOptimize(
            renderer().render(*tile, VectorSchema::OpenMapTiles, source, drawn, MapLook::Standard, 512));
    }
}

// The village of the invented valley: its 413 houses, streets, river and
// contours in one zoom-14 tile; and a zoom-16 tile of it, overzoomed.
void ValleyVillage(benchmark::State& state)
{
    const auto key = testsupport::kValleyVillage;
    const int down = static_cast<int>(state.range(0));
    // With down 0 this is the source tile itself. With down 2 the source covers 4 by 4 tiles and
    // the offset 4 / 2 picks the third column and row: x 100 becomes 402.
    const TileKey drawn{key.z + down, (key.x << down) + (1 << down) / 2, (key.y << down) + (1 << down) / 2};
    decodeAndDraw(state, testsupport::valleyTileBytes(key), key, drawn);
}
BENCHMARK(ValleyVillage)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// Of the village's cost, drawing alone.
void ValleyVillageDrawing(benchmark::State& state)
{
    const auto key = testsupport::kValleyVillage;
    // Decoded outside the loop to keep inflating and parsing out of the time.
    const auto tile = testsupport::decodedStoredTile(testsupport::valleyTileBytes(key));
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer().render(tile.value_or(VectorTile{}), VectorSchema::OpenMapTiles, key, key,
                                                   MapLook::Standard, 512));
}
BENCHMARK(ValleyVillageDrawing)->Unit(benchmark::kMillisecond);

std::string gzipped(const std::string& bytes)
{
    // Zeroed fields make zlib use its default allocator.
    z_stream z{};
    // 15 is the largest window, 32 KB; adding 16 asks for a gzip header and trailer instead of
    // zlib's.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream. It gives an upper limit for the compressed size,
    // which is why a single deflate call with Z_FINISH is enough; the string is cut to the real
    // length afterwards.
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Tags are pairs of indices, key then value, into the tables of the layer the feature is put in.
MvtFeature feature(std::uint32_t type, const MvtGeometry& geometry, std::vector<std::uint32_t> tags)
{
    return MvtFeature(type, geometry.words, std::move(tags));
}

// A synthetic city of 50,000 features in one tile: 40 x 40 blocks, each a
// residential area with 25 houses, streets of three classes round the
// blocks, a footpath across each and driveways, parks, ponds and contours.
std::string cityTile()
{
    constexpr std::uint32_t kLine = 2;
    constexpr std::uint32_t kPolygon = 3;
    constexpr int kBlock = 100;
    std::vector<MvtFeature> houses, roads, landuse, landcover, water, contours;
    // Tags: key 0 "class", 1 "subclass"; values as listed in the tables below.
    for (int bx = 0; bx < 40; ++bx) {
        for (int by = 0; by < 40; ++by) {
            // Blocks are 90 units wide at a pitch of 100, which leaves gaps of 10. The streets at
            // x - 5 and y - 5 run along the middle of those gaps.
            const int x = 48 + bx * kBlock;
            const int y = 48 + by * kBlock;
            landuse.push_back(
                feature(kPolygon, MvtGeometry().ring({{x, y}, {x + 90, y}, {x + 90, y + 90}, {x, y + 90}}), {0, 0}));
            for (int h = 0; h < 25; ++h) {
                // Five by five houses, 11 wide at a pitch of 17. The last one ends at 6 + 68 + 11
                // = 85, inside the block's 90.
                const int hx = x + 6 + (h % 5) * 17;
                const int hy = y + 6 + (h / 5) * 17;
                houses.push_back(feature(
                    kPolygon, MvtGeometry().ring({{hx, hy}, {hx + 11, hy}, {hx + 11, hy + 11}, {hx, hy + 11}}), {}));
            }
            // Indices into the transportation values: 3 primary, 2 secondary, 1 minor. The column
            // is tested first, so the block at bx 10, by 5 gets primary streets on both sides.
            const std::uint32_t street = bx % 10 == 0 ? 3 : by % 5 == 0 ? 2 : 1;
            roads.push_back(
                feature(kLine, MvtGeometry().moveTo({{x - 5, y - 5}}).lineTo({{x + 95, y - 5}}), {0, street}));
            roads.push_back(
                feature(kLine, MvtGeometry().moveTo({{x - 5, y - 5}}).lineTo({{x - 5, y + 95}}), {0, street}));
            roads.push_back(feature(kLine, MvtGeometry().moveTo({{x, y}}).lineTo({{x + 45, y + 40}, {x + 90, y + 90}}),
                                    {0, 4, 1, 5}));
            // True for five blocks in each column, 200 parks in all.
            if ((bx + by) % 8 == 0)
                landcover.push_back(feature(
                    kPolygon,
                    MvtGeometry().ring({{x + 20, y + 20}, {x + 70, y + 20}, {x + 70, y + 70}, {x + 20, y + 70}}),
                    {0, 0, 1, 1}));
            // Spreads 100 ponds over the city, two or three to a column.
            if ((bx * 7 + by) % 16 == 0)
                water.push_back(feature(
                    kPolygon,
                    MvtGeometry().ring({{x + 30, y + 30}, {x + 60, y + 30}, {x + 60, y + 60}, {x + 30, y + 60}}),
                    {0, 0}));
        }
    }
    // Round off to 50,000 with the blocks' driveways, less the contours'.
    for (int i = 0; roads.size() < 50'000 - houses.size() - landuse.size() - landcover.size() - water.size() - 50;
         ++i) {
        // The blocks leave 40,000 houses, 1,600 areas, 200 parks, 100 ponds and 4,800 roads. With
        // 50 contours kept back, roads must reach 8,050, so 3,250 driveways are added, 200 to a
        // row. Changing a count above changes this number, not the total.
        const int x = 60 + (i % 200) * 20;
        const int y = 60 + (i / 200) * 50;
        roads.push_back(feature(kLine, MvtGeometry().moveTo({{x, y}}).lineTo({{x, y + 12}}), {0, 0}));
    }
    for (int c = 0; c < 50; ++c) {
        std::vector<platform::TilePoint> points;
        for (int i = 0; i < 100; ++i)
            points.push_back({i * 42 - 32, c * 80 + 20 + (i % 10) * 6});
        // The first point is the moveTo and only the rest follow as lineTo, so no point is
        // doubled. Every fifth contour takes elevation value 0, the others value 1.
        contours.push_back(feature(kLine,
                                   MvtGeometry().moveTo({points.front()}).lineTo({points.begin() + 1, points.end()}),
                                   {0, c % 5 == 0 ? 0u : 1u}));
    }
    using P = platform::PropertyValue;
    // The order of each table fixes the indices used in the tags above, so a value may be appended
    // but not moved without changing those tags. Houses carry no tags and need no tables.
    return mvtTile({
        MvtLayer("landuse", std::move(landuse)).withTables({"class"}, {P("residential")}),
        MvtLayer("landcover", std::move(landcover)).withTables({"class", "subclass"}, {P("grass"), P("park")}),
        MvtLayer("water", std::move(water)).withTables({"class"}, {P("lake")}),
        MvtLayer("contour", std::move(contours)).withTables({"ele"}, {P(std::int64_t{1500}), P(std::int64_t{1520})}),
        MvtLayer("building", std::move(houses)),
        MvtLayer("transportation", std::move(roads))
            .withTables({"class", "subclass"},
                        {P("service"), P("minor"), P("secondary"), P("primary"), P("path"), P("footway")}),
    });
}

void SyntheticCity(benchmark::State& state)
{
    // Building and compressing the city happen once here, outside the timed loop.
    const std::string bytes = gzipped(cityTile());
    const auto tile = testsupport::decodedStoredTile(bytes);
    std::size_t features = 0;
    for (const auto& layer : tile.value_or(VectorTile{}).layers)
        features += layer.features.size();
    state.counters["features"] = static_cast<double>(features);
    // Serves as both source and drawn tile, so the city is drawn at its own zoom.
    const TileKey key{14, 8692, 5762};
    decodeAndDraw(state, bytes, key, key);
}
BENCHMARK(SyntheticCity)->Unit(benchmark::kMillisecond);

}  // namespace
