/*
 * Tests the vector tile renderer on small tiles built by hand, by the colours of single pixels and
 * by the labels it offers. Features are given in tile units, 4096 to a side, so a position times
 * the image size over 4096 is the pixel to look at. The expected colours come from VectorStyle and
 * not from fixed values. Render takes a source key, which the features belong to, and a drawn key,
 * which is the same tile or one of its descendants.
 */
#include "platform/tiles/basemap/BasemapRenderer.h"
#include "platform/tiles/vector/VectorStyle.h"
#include "platform/tiles/vector/VectorTileRenderer.h"
#include "tests/platform/tiles/vector/HandBuiltTiles.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <thread>

using platform::Drawn;
using platform::Level;
using platform::MapLabel;
using platform::MapLook;
using platform::Tile;
using platform::TileKey;
using platform::TilePath;
using platform::VectorSchema;
using platform::VectorStyle;
using platform::VectorTile;
using platform::VectorTileRenderer;
using testsupport::areaFeature;
using testsupport::box;
using testsupport::imageOf;
using testsupport::layerOf;
using testsupport::lineFeature;
using testsupport::pointFeature;
using P = platform::PropertyValue;

namespace {

constexpr TileKey kKey{14, 8608, 5754};
// Has no basemap data. The tests share this one const renderer.
const VectorTileRenderer kBare(nullptr);

// Alpha is compared too, so a transparent pixel does not pass for an opaque colour with the same
// red, green and blue.
bool near(QRgb pixel, QColor colour, int tolerance = 3)
{
    const QColor p = QColor::fromRgba(pixel);
    return std::abs(p.red() - colour.red()) <= tolerance && std::abs(p.green() - colour.green()) <= tolerance &&
           std::abs(p.blue() - colour.blue()) <= tolerance && std::abs(p.alpha() - colour.alpha()) <= tolerance;
}

// Asks for a style of 256 pixels, yet tests that draw 512 compare with it too: they rely on
// colours not changing with the tile size.
QColor areaColour(Drawn drawn, MapLook look = MapLook::Standard, int zoom = 14)
{
    return VectorStyle(look, zoom, 256).area(drawn).fill.color();
}

// Takes zoom before look, the other way round from areaColour.
QColor lineColour(Drawn drawn, int zoom = 14, MapLook look = MapLook::Standard)
{
    return VectorStyle(look, zoom, 256).line(drawn, Level::Ground).line.color();
}

QColor casingColour(Drawn drawn, int zoom)
{
    return VectorStyle(MapLook::Standard, zoom, 256).line(drawn, Level::Ground).casing.color();
}

// The source stays kKey unless it is given. A test that draws a key outside kKey has to pass its
// own source as well, or the renderer answers Failed.
Tile draw(const VectorTile& tile, VectorSchema schema, TileKey drawn = kKey, MapLook look = MapLook::Standard,
          int pixels = 256, TileKey source = kKey)
{
    return kBare.render(tile, schema, source, drawn, look, pixels);
}

// A lake in the north-west quarter and a primary road across the south,
// in each schema's own words.
VectorTile lakeAndRoad(VectorSchema schema)
{
    VectorTile tile;
    // Starts and ends 64 units outside the tile, so the line's ends do not show in the picture.
    // Row 3000 falls on pixel 187 of 256.
    const TilePath road{{-64, 3000}, {4160, 3000}};
    if (schema == VectorSchema::OpenMapTiles) {
        layerOf(tile, "water").features.push_back(areaFeature(box(1000, 1000, 2000, 2000), {}, {{"class", P("lake")}}));
        layerOf(tile, "transportation").features.push_back(lineFeature(road, {{"class", P("primary")}}));
    } else {
        layerOf(tile, "water").features.push_back(areaFeature(box(1000, 1000, 2000, 2000), {}, {{"kind", P("lake")}}));
        layerOf(tile, "roads")
            .features.push_back(lineFeature(road, {{"kind", P("major_road")}, {"kind_detail", P("primary")}}));
    }
    return tile;
}

TEST(VectorTileRenderer, BothSchemasDrawTheSameWaterAndRoads)
{
    const Tile omt = draw(lakeAndRoad(VectorSchema::OpenMapTiles), VectorSchema::OpenMapTiles);
    const Tile protomaps = draw(lakeAndRoad(VectorSchema::Protomaps), VectorSchema::Protomaps);
    ASSERT_EQ(omt.status, Tile::Status::Ready);
    ASSERT_EQ(omt.size, 256);
    const QImage image = imageOf(omt);
    // The lake's 1000 to 2000 units are pixels 62.5 to 125, so 94 is its middle. The point (200,
    // 40) lies clear of both lake and road and shows the bare ground.
    EXPECT_TRUE(near(image.pixel(94, 94), areaColour(Drawn::Water)));
    EXPECT_TRUE(near(image.pixel(128, 187), lineColour(Drawn::Primary)));
    EXPECT_TRUE(near(image.pixel(200, 40), areaColour(Drawn::Earth)));
    // With the first picture checked by its pixels, equality of all the bytes covers the second.
    EXPECT_EQ(protomaps.pixels, omt.pixels);
}

TEST(VectorTileRenderer, EachLookDrawsItsOwnAndSatelliteNone)
{
    const VectorTile tile = lakeAndRoad(VectorSchema::OpenMapTiles);
    const QImage terrain = imageOf(draw(tile, VectorSchema::OpenMapTiles, kKey, MapLook::Terrain));
    EXPECT_TRUE(near(terrain.pixel(94, 94), areaColour(Drawn::Water, MapLook::Terrain)));
    EXPECT_FALSE(near(terrain.pixel(94, 94), areaColour(Drawn::Water)));

    // Over imagery: the road, and nothing where the lake and land are.
    const QImage hybrid = imageOf(draw(tile, VectorSchema::OpenMapTiles, kKey, MapLook::Hybrid));
    EXPECT_EQ(qAlpha(hybrid.pixel(94, 94)), 0);
    EXPECT_EQ(qAlpha(hybrid.pixel(200, 40)), 0);
    EXPECT_GT(qAlpha(hybrid.pixel(128, 187)), 150);

    const Tile satellite = draw(tile, VectorSchema::OpenMapTiles, kKey, MapLook::Satellite);
    EXPECT_EQ(satellite.status, Tile::Status::Missing);
    EXPECT_TRUE(satellite.pixels.empty());

    // kKey's children have the columns 2x and 2x + 1, here 17216 and 17217. Column 2x + 2 belongs
    // to the tile beside, so there is nothing to cut out, and the result is an error and not a
    // Missing tile.
    const Tile elsewhere = draw(tile, VectorSchema::OpenMapTiles, {15, 2 * kKey.x + 2, 2 * kKey.y});
    EXPECT_EQ(elsewhere.status, Tile::Status::Failed);
    EXPECT_FALSE(elsewhere.error.empty());
}

TEST(VectorTileRenderer, GroundIsTheBasemapsSeaAndLand)
{
    const auto basemap = platform::BasemapData::load(SOURCE_DIR "/data/basemap.bin");
    ASSERT_TRUE(basemap);
    const VectorTileRenderer renderer(basemap);
    VectorTile roadOnly = lakeAndRoad(VectorSchema::OpenMapTiles);
    // Takes out the water layer, which lakeAndRoad adds first. Any sea in the pictures must then
    // come from the basemap.
    roadOnly.layers.erase(roadOnly.layers.begin());
    // Mid-Atlantic, and the Swiss plateau near Bern.
    const TileKey atSea{14, 6371, 6759};
    const TileKey inland{14, 8569, 5778};
    for (MapLook look : {MapLook::Standard, MapLook::Terrain}) {
        // The expected sea colour comes from the basemap's own renderer, called without data, so
        // it follows the look and must match exactly.
        const QRgb sea = platform::BasemapRenderer::render(nullptr, atSea, look).pixel(0, 0);
        const QImage offshore = imageOf(renderer.render(roadOnly, VectorSchema::OpenMapTiles, atSea, atSea, look, 256));
        EXPECT_EQ(offshore.pixel(40, 40), sea) << int(look);
        EXPECT_TRUE(near(offshore.pixel(128, 187), lineColour(Drawn::Primary, 14, look))) << int(look);
        const QImage land = imageOf(renderer.render(roadOnly, VectorSchema::OpenMapTiles, inland, inland, look, 256));
        EXPECT_NE(land.pixel(40, 40), sea) << int(look);
    }
    // The vector map's land is the basemap's.
    const QImage land =
        imageOf(renderer.render(roadOnly, VectorSchema::OpenMapTiles, inland, inland, MapLook::Standard, 256));
    EXPECT_TRUE(near(land.pixel(40, 40), areaColour(Drawn::Earth)));
}

// Across a road drawn along a row: the pixels of its line colour, and the
// longest run of pixels on the way out that are neither line, casing nor
// ground.
struct Crossing {
    int line = 0;
    int longestBlend = 0;
};

// Walks one column from top to bottom, so the road has to run level across it. Each pixel close to
// one of the three colours ends a run of blended ones: ground, two mixed pixels, then casing gives
// a run of 2.
Crossing crossRoad(const QImage& image, int column, QColor line, QColor casing, QColor ground)
{
    Crossing crossing;
    int blend = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb pixel = image.pixel(column, y);
        if (near(pixel, line))
            ++crossing.line;
        const bool pure = near(pixel, line) || near(pixel, casing) || near(pixel, ground);
        blend = pure ? 0 : blend + 1;
        crossing.longestBlend = std::max(crossing.longestBlend, blend);
    }
    return crossing;
}

TEST(VectorTileRenderer, OverzoomedRoadsKeepTheWidthOfTheirZoomWithCrispEdges)
{
    VectorTile tile;
    layerOf(tile, "transportation")
        .features.push_back(lineFeature({{-64, 2080}, {4160, 2080}}, {{"class", P("primary")}}));
    for (int pixels : {256, 512}) {
        for (int down : {0, 3, 6}) {
            const int across = 1 << down;
            // The row of tiles, counted within the source tile, that holds the road: 0, then 2080
            // * 8 / 4096 = 4, then 2080 * 64 / 4096 = 32. A road at 2048 would lie exactly between
            // two tiles at both deeper zooms, half of it in each.
            const int row = 2080 * across / 4096;
            const TileKey drawn{kKey.z + down, kKey.x * across + across / 2, kKey.y * across + row};
            const QImage image = imageOf(draw(tile, VectorSchema::OpenMapTiles, drawn, MapLook::Standard, pixels));
            // lineWidth is for a tile of 256 pixels, so a tile of 512 expects twice as many.
            const double width = VectorStyle::lineWidth(Drawn::Primary, drawn.z) * pixels / 256;
            const Crossing crossing = crossRoad(image, pixels / 2, lineColour(Drawn::Primary, drawn.z),
                                                casingColour(Drawn::Primary, drawn.z), areaColour(Drawn::Earth));
            // A soft edge may cost the line one pixel on each side, hence the 2 below the width. A
            // road merely scaled up with its source tile would be up to 64 times too wide and
            // break the upper limit.
            EXPECT_LE(crossing.line, std::ceil(width)) << pixels << " px, zoom " << drawn.z;
            EXPECT_GE(crossing.line, width - 2) << pixels << " px, zoom " << drawn.z;
            EXPECT_LE(crossing.longestBlend, 2) << pixels << " px, zoom " << drawn.z;
        }
    }
}

TEST(VectorTileRenderer, OverzoomDrawsTheDescendantsSquareOfTheFileTile)
{
    // A lake exactly the size of one zoom-20 tile in the file tile's corner.
    VectorTile tile;
    // Six zooms down, a tile is 4096 / 64 = 64 units wide. The lake's layer comes before the
    // wood's in the tile and must still end up on top, so the order of the layers does not decide
    // what covers what.
    layerOf(tile, "water").features.push_back(areaFeature(box(0, 0, 64, 64), {}, {{"class", P("lake")}}));
    layerOf(tile, "landcover").features.push_back(areaFeature(box(-64, -64, 4160, 4160), {}, {{"class", P("wood")}}));
    const TileKey corner{20, kKey.x * 64, kKey.y * 64};
    const QImage lake = imageOf(draw(tile, VectorSchema::OpenMapTiles, corner, MapLook::Standard, 512));
    const QImage beside =
        imageOf(draw(tile, VectorSchema::OpenMapTiles, {20, corner.x + 1, corner.y + 1}, MapLook::Standard, 512));
    // Four of the points are two pixels in from the corners, so a square cut out slightly too
    // large or shifted would show the wrong colour in one of the two pictures.
    for (const QPoint at : {QPoint(2, 2), QPoint(509, 2), QPoint(256, 256), QPoint(2, 509), QPoint(509, 509)}) {
        EXPECT_TRUE(near(lake.pixel(at), areaColour(Drawn::Water, MapLook::Standard, 20))) << at.x() << "," << at.y();
        EXPECT_TRUE(near(beside.pixel(at), areaColour(Drawn::Wood, MapLook::Standard, 20))) << at.x() << "," << at.y();
    }
}

TEST(VectorTileRenderer, HolesShowWhateverWayTheFileWoundTheRings)
{
    // On 256 pixels the outer ring spans 32 to 224 and the hole 96 to 160, so (64, 64) is in the
    // wood and (128, 128) in the hole.
    const TilePath outer = box(512, 512, 3584, 3584);
    TilePath sameWay = box(1536, 1536, 2560, 2560);
    TilePath otherWay(sameWay.rbegin(), sameWay.rend());
    TilePath outerReversed(outer.rbegin(), outer.rend());
    for (const auto& [ring, hole] : {std::pair(outer, sameWay), std::pair(outer, otherWay),
                                     std::pair(outerReversed, sameWay), std::pair(outerReversed, otherWay)}) {
        VectorTile tile;
        auto& cover = layerOf(tile, "landcover").features;
        cover.push_back(areaFeature(ring, {hole}, {{"class", P("wood")}}));
        // A second wood over the first's edge, wound the other way.
        cover.push_back(areaFeature(TilePath(ring.rbegin(), ring.rend()), {}, {{"class", P("wood")}}));
        cover.back().polygons[0].outer = box(3000, 1000, 4000, 2000);
        const QImage image = imageOf(draw(tile, VectorSchema::OpenMapTiles));
        EXPECT_TRUE(near(image.pixel(64, 64), areaColour(Drawn::Wood)));
        EXPECT_TRUE(near(image.pixel(128, 128), areaColour(Drawn::Earth)));
        // The second wood spans pixels 187 to 250 across and 62 to 125 down. This point is in both
        // woods, which must not cancel each other out; the next one is in the second alone.
        EXPECT_TRUE(near(image.pixel(200, 90), areaColour(Drawn::Wood)));
        EXPECT_TRUE(near(image.pixel(240, 90), areaColour(Drawn::Wood)));
    }
}

TEST(VectorTileRenderer, BuildingsShowFromZoom14)
{
    VectorTile tile;
    layerOf(tile, "building").features.push_back(areaFeature(box(1024, 1024, 3072, 3072), {}, {}));
    for (const auto& [zoom, shown] : {std::pair(13, false), std::pair(14, true), std::pair(18, true)}) {
        // The key is passed as the source too, so this tests the zoom itself and not a tile drawn
        // from an ancestor.
        const TileKey key{zoom, 0, 0};
        const QImage image = imageOf(draw(tile, VectorSchema::OpenMapTiles, key, MapLook::Standard, 256, key));
        EXPECT_EQ(near(image.pixel(128, 128), areaColour(Drawn::Building)), shown) << zoom;
    }
}

TEST(VectorTileRenderer, PathsTracksStepsAndRailwaysAreDashed)
{
    struct Case {
        const char* kind;
        const char* subclass;
        Drawn drawn;
        QColor between;  // what the gaps show
    };
    for (const auto& c :
         {Case{"path", "footway", Drawn::Path, areaColour(Drawn::Earth)},
          Case{"path", "steps", Drawn::Steps, areaColour(Drawn::Earth)},
          Case{"track", "", Drawn::Track, areaColour(Drawn::Earth)}, Case{"rail", "rail", Drawn::Rail, Qt::white}}) {
        VectorTile tile;
        layerOf(tile, "transportation")
            .features.push_back(
                lineFeature({{-64, 2048}, {4160, 2048}}, {{"class", P(c.kind)}, {"subclass", P(c.subclass)}}));
        const TileKey key{17, 0, 0};
        const QImage image = imageOf(draw(tile, VectorSchema::OpenMapTiles, key, MapLook::Standard, 512, key));
        int on = 0;
        int off = 0;
        for (int x = 0; x < 512; ++x) {
            // Counts along the line's middle row, 2048 units being pixel 256 of 512. A solid line
            // would leave off at 0 and a line not drawn would leave on at 0, so both counts have
            // to pass.
            on += near(image.pixel(x, 256), lineColour(c.drawn, 17), 8);
            off += near(image.pixel(x, 256), c.between, 8);
        }
        EXPECT_GT(on, 60) << c.kind << " " << c.subclass;
        EXPECT_GT(off, 60) << c.kind << " " << c.subclass;
    }
}

TEST(VectorTileRenderer, BridgesCrossOverAndTunnelsUnder)
{
    // The motorway is added first in both cases. Drawing in the order of the file would put the
    // minor road on top twice, drawing by class the motorway twice, so only the brunnel value can
    // give both results.
    for (const auto& [brunnel, top] : {std::pair("bridge", Drawn::Minor), std::pair("tunnel", Drawn::Motorway)}) {
        VectorTile tile;
        auto& roads = layerOf(tile, "transportation").features;
        roads.push_back(lineFeature({{-64, 2048}, {4160, 2048}}, {{"class", P("motorway")}}));
        roads.push_back(lineFeature({{2048, -64}, {2048, 4160}}, {{"class", P("minor")}, {"brunnel", P(brunnel)}}));
        const TileKey key{16, 0, 0};
        const QImage image = imageOf(draw(tile, VectorSchema::OpenMapTiles, key, MapLook::Standard, 256, key));
        EXPECT_TRUE(near(image.pixel(128, 128), lineColour(top, 16))) << brunnel;
    }
}

// The tile's far edges count as inside. A label with an empty path passes.
bool insideTile(const MapLabel& label, int pixels)
{
    return std::ranges::all_of(label.path, [pixels](const auto& p) {
        return p.first >= 0 && p.second >= 0 && p.first <= pixels && p.second <= pixels;
    });
}

// Points into the list it was given, so it holds only while that list lives unchanged. Null means
// that no label has exactly this text.
const MapLabel* labelNamed(const std::vector<MapLabel>& labels, const std::string& text)
{
    const auto found = std::ranges::find(labels, text, &MapLabel::text);
    return found == labels.end() ? nullptr : &*found;
}

// A village and a town (this one in the tile's buffer), a peak, a lake's
// name, and a river and a street that run on beyond the tile, in each
// schema's words.
VectorTile namedPlaces(VectorSchema schema)
{
    VectorTile tile;
    const bool omt = schema == VectorSchema::OpenMapTiles;
    auto& places = layerOf(tile, omt ? "place" : "places").features;
    // Only the Protomaps form carries the population. For OpenMapTiles the class alone has to set
    // a village above a hamlet.
    const auto place = [&](platform::TilePoint at, const char* name, const char* kind, double population) {
        if (omt)
            places.push_back(pointFeature(at, {{"class", P(kind)}, {"name", P(name)}}));
        else
            places.push_back(pointFeature(
                at,
                {{"kind", P("locality")}, {"kind_detail", P(kind)}, {"name", P(name)}, {"population", P(population)}}));
    };
    place({1024, 1024}, "Talheim", "village", 900);
    place({3000, 3000}, "Unterau", "hamlet", 80);
    place({-40, 2000}, "Oberau", "town", 5000);
    layerOf(tile, omt ? "mountain_peak" : "pois")
        .features.push_back(pointFeature({3000, 1000}, {{omt ? "class" : "kind", P("peak")},
                                                        {"name", P("Hochkopf")},
                                                        {omt ? "ele" : "elevation", P(std::int64_t{2183})}}));
    layerOf(tile, omt ? "water_name" : "water")
        .features.push_back(pointFeature({1500, 3000}, {{omt ? "class" : "kind", P("lake")}, {"name", P("Blausee")}}));
    const TilePath river{{-64, 3500}, {4160, 3600}};
    layerOf(tile, omt ? "water_name" : "water")
        .features.push_back(lineFeature(river, {{omt ? "class" : "kind", P("river")}, {"name", P("Amberbach")}}));
    // Begins 300 units before the tile and ends 304 past it, with a bend inside, so its label's
    // path has to be cut at both edges.
    const TilePath street{{-300, 2500}, {2000, 2400}, {4400, 2600}};
    if (omt)
        layerOf(tile, "transportation_name")
            .features.push_back(lineFeature(street, {{"class", P("minor")}, {"name", P("Seestrasse")}}));
    else
        layerOf(tile, "roads")
            .features.push_back(lineFeature(
                street, {{"kind", P("minor_road")}, {"kind_detail", P("residential")}, {"name", P("Seestrasse")}}));
    return tile;
}

TEST(VectorTileRenderer, LabelsOfferedAreTheTilesOwnInItsPixels)
{
    for (auto schema : {VectorSchema::OpenMapTiles, VectorSchema::Protomaps}) {
        const TileKey key{15, 17000, 11500};
        const Tile tile = draw(namedPlaces(schema), schema, key, MapLook::Standard, 512, key);
        const auto& labels = tile.labels;
        // Seven names are put in; Oberau at x = -40 is outside the tile, which leaves six.
        EXPECT_EQ(labels.size(), 6u) << int(schema);
        EXPECT_FALSE(labelNamed(labels, "Oberau")) << "in the buffer, the tile beside's";
        const auto* village = labelNamed(labels, "Talheim");
        const auto* hamlet = labelNamed(labels, "Unterau");
        const auto* peak = labelNamed(labels, "Hochkopf 2183 m");
        const auto* lake = labelNamed(labels, "Blausee");
        const auto* street = labelNamed(labels, "Seestrasse");
        const auto* river = labelNamed(labels, "Amberbach");
        // Stops here if a label is missing, since the checks below follow these pointers.
        ASSERT_TRUE(village && hamlet && peak && lake && street && river) << int(schema);
        EXPECT_EQ(village->kind, MapLabel::Kind::Place);
        // 1024 of 4096 units is a quarter of the way, pixel 128 of 512.
        EXPECT_EQ(village->path, (std::vector<std::pair<float, float>>{{128, 128}}));
        EXPECT_GT(village->importance, hamlet->importance);
        EXPECT_GT(village->textPixels, hamlet->textPixels);
        EXPECT_EQ(peak->kind, MapLabel::Kind::Peak);
        EXPECT_EQ(lake->kind, MapLabel::Kind::Water);
        EXPECT_EQ(street->kind, MapLabel::Kind::Road);
        // Two cut ends and the bend between them make at least three points.
        EXPECT_GE(street->path.size(), 3u);
        // The river's label has the kind of a road's but the colour of the lake's.
        EXPECT_EQ(river->kind, MapLabel::Kind::Road);
        EXPECT_EQ(river->color, lake->color);
        EXPECT_NE(river->color, street->color);
        for (const auto& label : labels) {
            EXPECT_TRUE(insideTile(label, 512)) << label.text;
            EXPECT_NE(label.color, label.halo) << label.text;
        }
    }
}

TEST(VectorTileRenderer, OverzoomedTilesOfferTheLabelsOfTheirSquare)
{
    const TileKey key{15, 17000, 11500};
    // The north-west quarter holds the village alone, twice as far from the corner.
    const TileKey quarter{16, 2 * key.x, 2 * key.y};
    const Tile tile = kBare.render(namedPlaces(VectorSchema::OpenMapTiles), VectorSchema::OpenMapTiles, key, quarter,
                                   MapLook::Standard, 256);
    ASSERT_EQ(tile.labels.size(), 1u);
    EXPECT_EQ(tile.labels[0].text, "Talheim");
    EXPECT_EQ(tile.labels[0].path, (std::vector<std::pair<float, float>>{{128, 128}}));
    // The south-west quarter: the lake and the street's western part.
    const Tile south = kBare.render(namedPlaces(VectorSchema::OpenMapTiles), VectorSchema::OpenMapTiles, key,
                                    {16, 2 * key.x, 2 * key.y + 1}, MapLook::Standard, 256);
    EXPECT_TRUE(labelNamed(south.labels, "Blausee"));
    ASSERT_TRUE(labelNamed(south.labels, "Seestrasse"));
    EXPECT_TRUE(insideTile(*labelNamed(south.labels, "Seestrasse"), 256));
}

TEST(VectorTileRenderer, OneRendererDrawsOnSeveralThreadsAtOnce)
{
    const VectorTileRenderer renderer(platform::BasemapData::load(SOURCE_DIR "/data/basemap.bin"));
    const VectorTile tile = namedPlaces(VectorSchema::OpenMapTiles);
    const Tile alone = renderer.render(tile, VectorSchema::OpenMapTiles, kKey, kKey, MapLook::Terrain, 256);
    // Sized before the threads start, so no element moves while they write. Each thread fills its
    // own.
    std::vector<Tile> drawn(4);
    {
        // A jthread joins when it is destroyed, so at the end of this block the four tiles are
        // finished and can be read.
        std::vector<std::jthread> threads;
        for (auto& out : drawn)
            threads.emplace_back(
                [&] { out = renderer.render(tile, VectorSchema::OpenMapTiles, kKey, kKey, MapLook::Terrain, 256); });
    }
    for (const auto& each : drawn) {
        // A tile drawn beside others must match the one drawn alone byte for byte; state shared
        // between the calls could show up as a difference.
        EXPECT_EQ(each.pixels, alone.pixels);
        EXPECT_EQ(each.labels.size(), alone.labels.size());
    }
}

}  // namespace
