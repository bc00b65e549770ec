/*
 * Checks the decoder that turns the bytes of a Mapbox Vector Tile into layers, features and
 * geometry. Most tiles are put together by a writer that can also produce wrong ones, and a few
 * are spelled out byte by byte. The tests keep three outcomes apart: good content is decoded
 * exactly, content that can't be drawn is dropped from a tile that still decodes, and malformed or
 * oversized data fails the whole tile with a message.
 */
#include "platform/tiles/vector/MvtDecoder.h"
#include "tests/support/MvtWriter.h"

#include <gtest/gtest.h>

using platform::TilePath;
using platform::TilePoint;
using platform::VectorFeature;
using platform::VectorTile;
using testsupport::MvtFeature;
using testsupport::MvtGeometry;
using testsupport::MvtLayer;
using testsupport::mvtTile;

namespace {

// The geometry type numbers of the MVT format; 0 and 4 appear below as types that can't be drawn.
constexpr std::uint32_t kPoint = 1;
constexpr std::uint32_t kLine = 2;
constexpr std::uint32_t kPolygon = 3;

// Clockwise in the grid (y down): an outer ring under MVT 2.1.
const TilePath kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
// Wound against the squares, which is what marks it as a hole in the ring before it.
const TilePath kHole = {{20, 20}, {20, 80}, {80, 80}, {80, 20}};
const TilePath kFarSquare = {{200, 200}, {300, 200}, {300, 300}, {200, 300}};

// For tiles that must decode. A failure is reported with the decoder's message and an empty tile
// is returned, so the caller can go on to its own checks.
VectorTile decoded(const std::string& bytes)
{
    std::string error;
    auto tile = platform::decodeVectorTile(bytes, error);
    EXPECT_TRUE(tile) << error;
    return tile ? *tile : VectorTile{};
}

// Wraps a single geometry in the smallest tile that can carry it, so a failure can only come from
// that geometry or the extent.
std::string oneFeature(std::uint32_t type, const MvtGeometry& geometry, std::uint32_t extent = 4096)
{
    return mvtTile({MvtLayer("roads", {MvtFeature(type, geometry.words)}).withExtent(extent)});
}

TEST(MvtDecoder, GeometryOfEveryKindAsItsCommandsDrawIt)
{
    MvtGeometry points;
    points.moveTo({{5, 7}, {3, 9}, {-4, 4100}});  // deltas -2, +2, -7, +4091
    MvtGeometry lines;
    // The second MoveTo begins a new line within the same feature, so one feature holds two lines.
    lines.moveTo({{10, 10}}).lineTo({{20, 10}, {20, 0}}).moveTo({{0, 0}}).lineTo({{4096, 4096}});
    MvtGeometry polygons;
    polygons.ring(kSquare).ring(kHole).ring(kFarSquare);
    // Rings wound the other way round, as version 1 makers wrote them.
    MvtGeometry reversed;
    // Both rings are turned round, so the hole still winds against its square. Taking only
    // clockwise rings as outer would not give the one polygon with one hole expected below.
    reversed.ring({kSquare.rbegin(), kSquare.rend()}).ring({kHole.rbegin(), kHole.rend()});

    const VectorTile tile =
        decoded(mvtTile({MvtLayer("mixed", {MvtFeature(kPoint, points.words, {}, 7), MvtFeature(kLine, lines.words),
                                            MvtFeature(kPolygon, polygons.words), MvtFeature(kPolygon, reversed.words)})
                             .withExtent(4096)}));
    ASSERT_EQ(tile.layers.size(), 1u);
    const auto& features = tile.layers[0].features;
    ASSERT_EQ(features.size(), 4u);

    EXPECT_EQ(features[0].type, VectorFeature::Type::Point);
    EXPECT_EQ(features[0].id, 7u);
    // Points slightly outside the 0 to 4096 grid are kept as they are, not clipped.
    EXPECT_EQ(features[0].points, (std::vector<TilePoint>{{5, 7}, {3, 9}, {-4, 4100}}));

    EXPECT_EQ(features[1].type, VectorFeature::Type::LineString);
    EXPECT_FALSE(features[1].id);
    EXPECT_EQ(features[1].lines, (std::vector<TilePath>{{{10, 10}, {20, 10}, {20, 0}}, {{0, 0}, {4096, 4096}}}));

    // The hole goes to the square before it, and the third ring, wound like the first, starts a
    // polygon of its own.
    ASSERT_EQ(features[2].polygons.size(), 2u);
    EXPECT_EQ(features[2].polygons[0].outer, kSquare);
    EXPECT_EQ(features[2].polygons[0].inners, std::vector<TilePath>{kHole});
    EXPECT_EQ(features[2].polygons[1].outer, kFarSquare);
    EXPECT_TRUE(features[2].polygons[1].inners.empty());

    ASSERT_EQ(features[3].polygons.size(), 1u);
    EXPECT_EQ(features[3].polygons[0].inners.size(), 1u);
}

TEST(MvtDecoder, PropertiesByTheirKeyAndValueTables)
{
    MvtGeometry at;
    at.moveTo({{1, 1}});
    // Features name their properties by pairs of positions in the layer's tables. In the second
    // feature 0, 4 means name is Ville, and 1, 5 means rank is the last value.
    const std::string bytes = mvtTile(
        {MvtLayer("places",
                  {MvtFeature(kPoint, at.words, {0, 0, 1, 1, 2, 2, 3, 3}), MvtFeature(kPoint, at.words, {0, 4, 1, 5})})
             .withTables({"name", "rank", "ele", "capital"}, {std::string("Vallon"), std::int64_t{-3}, 2712.5, true,
                                                              std::string("Ville"), std::uint64_t{1} << 63})});
    const VectorTile tile = decoded(bytes);
    ASSERT_EQ(tile.layers.at(0).features.size(), 2u);
    const VectorFeature& village = tile.layers[0].features[0];
    EXPECT_EQ(village.text("name"), "Vallon");
    EXPECT_EQ(village.number("rank"), -3);
    EXPECT_EQ(village.number("ele"), 2712.5);
    EXPECT_EQ(std::get<bool>(*village.property("capital")), true);
    // Asking for the wrong type is no error: text of a number is empty, a number of text is
    // absent, and an unknown key gives null.
    EXPECT_EQ(village.text("rank"), "");
    EXPECT_FALSE(village.number("name"));
    EXPECT_EQ(village.property("missing"), nullptr);
    const VectorFeature& town = tile.layers[0].features[1];
    EXPECT_EQ(town.text("name"), "Ville");
    // The value is 2 to the power 63, too large for a signed 64-bit integer but exact as a double.
    EXPECT_EQ(town.number("rank"), 9223372036854775808.0);
    // The result points into the tile itself, so it is valid no longer than the tile.
    EXPECT_EQ(tile.layer("places"), &tile.layers[0]);
    EXPECT_EQ(tile.layer("roads"), nullptr);
}

TEST(MvtDecoder, WhatCannotBeDrawnIsLeftOutOfAGoodTile)
{
    MvtGeometry point;
    point.moveTo({{1, 1}});
    MvtGeometry shortLine;
    // The first line starts and ends at 1, 1 and is dropped; the second, from 5, 5 to 6, 6, keeps
    // the feature alive.
    shortLine.moveTo({{1, 1}}).lineTo({{1, 1}}).moveTo({{5, 5}}).lineTo({{6, 6}});
    MvtGeometry flatRing;
    // Three points on one diagonal enclose nothing, and two points can't form a ring, so the whole
    // feature goes.
    flatRing.ring({{0, 0}, {10, 10}, {20, 20}}).ring({{0, 0}, {10, 0}});
    const struct {
        const char* what;
        MvtLayer layer;
        std::size_t features;
    } cases[] = {
        {"a feature without geometry", MvtLayer("l", {MvtFeature(kPoint), MvtFeature(kPoint, point.words)}), 1},
        {"unknown geometry types",
         MvtLayer("l", {MvtFeature(0, point.words), MvtFeature(4, point.words), MvtFeature(kPoint, point.words)}), 1},
        {"a line of no length", MvtLayer("l", {MvtFeature(kLine, shortLine.words)}), 1},
        {"rings of no area", MvtLayer("l", {MvtFeature(kPolygon, flatRing.words)}), 0},
        {"a layer of a later version", MvtLayer("l", {MvtFeature(kPoint, point.words)}).withVersion(3), 0},
        {"a layer of no features", MvtLayer("l"), 0},
    };
    for (const auto& c : cases) {
        const VectorTile tile = decoded(mvtTile({c.layer}));
        // A dropped layer and a layer left without features both count as 0 here.
        const std::size_t features = tile.layers.empty() ? 0 : tile.layers[0].features.size();
        EXPECT_EQ(features, c.features) << c.what;
    }
    EXPECT_EQ(
        decoded(mvtTile({MvtLayer("l", {MvtFeature(kLine, shortLine.words)})})).layers[0].features[0].lines.size(), 1u);
    EXPECT_TRUE(decoded("").layers.empty());
}

TEST(MvtDecoder, AMalformedTileIsAnErrorOfItsOwn)
{
    // A command word holds the command in its low three bits and the repeat count above them, so
    // these two are 9 and 10.
    const std::uint32_t moveTo1 = MvtGeometry::commandWord(1, 1);
    const std::uint32_t lineTo1 = MvtGeometry::commandWord(2, 1);
    MvtGeometry edge;
    // The outermost coordinates allowed with an extent of 4096: two extents before the tile and
    // two after it, so -8192 to 12288. The next geometry goes one step past.
    edge.moveTo({{-8192, 3 * 4096}});
    MvtGeometry past;
    past.moveTo({{-8193, 0}});
    MvtGeometry farAway;
    // Parameters are zigzag coded, so 0xfffffffe is a step of +2147483647, enough to overflow 32
    // bits if added to a positive position without care.
    farAway.moveTo({{0, 0}}).raw(MvtGeometry::commandWord(1, 1)).raw(0xfffffffe).raw(0);
    const std::string good = oneFeature(kPoint, edge);
    std::string goodError;
    // The undamaged tile has to decode first, or the cut-off copy below would prove nothing.
    ASSERT_TRUE(platform::decodeVectorTile(good, goodError)) << goodError;

    // Each row breaks one rule. The overflowing count claims 536,870,911 points, the most its 29
    // bits can hold, with parameters for only one.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a truncated varint", std::string("\x1a\x03\x28\xff\xff", 5)},
        {"a layer longer than the tile", good.substr(0, good.size() - 1)},
        {"an unknown wire type", std::string("\x1f\x00", 2)},
        {"a 0-length layer", std::string("\x1a\x00", 2)},
        {"a coordinate past the band", oneFeature(kPoint, past)},
        {"a coordinate far outside the tile", oneFeature(kPoint, farAway)},
        {"a count overflowing its parameters",
         oneFeature(kPoint, MvtGeometry().raw(MvtGeometry::commandWord(1, (1u << 29) - 1)).raw(2).raw(2))},
        {"a parameter missing", oneFeature(kLine, MvtGeometry().raw(moveTo1).raw(2).raw(2).raw(lineTo1).raw(2))},
        {"LineTo before MoveTo", oneFeature(kLine, MvtGeometry().raw(lineTo1).raw(2).raw(2))},
        {"a ring not closed", oneFeature(kPolygon, MvtGeometry().moveTo({{0, 0}}).lineTo({{9, 0}, {9, 9}}))},
        {"an unknown command", oneFeature(kLine, MvtGeometry().raw(MvtGeometry::commandWord(3, 1)).raw(0).raw(0))},
        {"a point of LineTo", oneFeature(kPoint, MvtGeometry().raw(lineTo1).raw(0).raw(0))},
        {"an extent of 0", oneFeature(kPoint, edge, 0)},
        {"an extent past the most", oneFeature(kPoint, edge, (1u << 16) + 1)},
        {"a property key past the table",
         mvtTile({MvtLayer("l", {MvtFeature(kPoint, edge.words, {1, 0})}).withTables({"k"}, {true})})},
        {"a property key without its value",
         mvtTile({MvtLayer("l", {MvtFeature(kPoint, edge.words, {0})}).withTables({"k"}, {true})})},
        // A layer whose extent field is written as a string.
        {"a field of the wrong wire type", std::string("\x1a\x06\x0a\x01l\x2a\x01x", 8)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::decodeVectorTile(c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(MvtDecoder, CountsBeyondTheLimitsAreRefusedBeforeTheyAreHeld)
{
    MvtLayer many("l");
    // One feature over the limit. These have no geometry and would be dropped from a good tile, so
    // the refusal shows that features are counted before they are looked at.
    many.features.resize(platform::MvtLimits::kMaxFeaturesPerLayer + 1, MvtFeature(kPoint));
    std::string error;
    EXPECT_FALSE(platform::decodeVectorTile(mvtTile({many}), error));
    // The exact message proves that this limit refused the tile and not some other error.
    EXPECT_EQ(error, "more features than a layer may hold");

    std::vector<MvtLayer> layers(platform::MvtLimits::kMaxLayers + 1, MvtLayer("l"));
    EXPECT_FALSE(platform::decodeVectorTile(mvtTile(layers), error));
    EXPECT_EQ(error, "more layers than a tile may hold");

    // One value named by a great many features.
    MvtGeometry at;
    at.moveTo({{1, 1}});
    MvtLayer copies("l");
    // The tile carries the 65,536-byte value once, but 300 features each holding a copy would take
    // 19,660,800 bytes. A small tile can therefore be refused for what it would grow to.
    copies.withTables({"k"}, {std::string(1 << 16, 'v')});
    copies.features.resize(300, MvtFeature(kPoint, at.words, {0, 0}));
    EXPECT_FALSE(platform::decodeVectorTile(mvtTile({copies}), error));
    EXPECT_EQ(error, "more properties than a tile may hold");
}

}  // namespace
