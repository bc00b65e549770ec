#include "platform/tiles/basemap/BasemapData.h"
#include "platform/tiles/basemap/BasemapRenderer.h"
#include "platform/tiles/basemap/BasemapTileSource.h"
#include "tests/platform/tiles/TileWait.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ShippedData.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <set>

using platform::BasemapData;
using platform::BasemapRenderer;
using platform::MapLook;
using platform::TileKey;

namespace {

const std::filesystem::path kShipped = testsupport::shippedDataDirectory() / "basemap.bin";

// Loads the file once and shares it between the tests. The result is null when loading fails, so
// callers assert it before use.
std::shared_ptr<const BasemapData> shipped()
{
    static const auto data = BasemapData::load(kShipped);
    return data;
}

// A coordinate in world pixels at `zoom`; longitudes may run on past 180.
QPointF worldPixel(double latitude, double longitude, int zoom)
{
    const double phi = latitude * std::numbers::pi / 180;
    const double size = 256 * std::exp2(zoom);
    // The Web Mercator projection, with y growing southwards from the north edge. At zoom 0 the
    // world is 256 pixels wide and latitude 0, longitude 0 lands on (128, 128).
    return {(longitude + 180) / 360 * size,
            (0.5 - std::log(std::tan(std::numbers::pi / 4 + phi / 2)) / (2 * std::numbers::pi)) * size};
}

// The tile of `zoom` holding a coordinate, and the pixel of the coordinate in it.
std::pair<TileKey, QPoint> tileAt(double latitude, double longitude, int zoom)
{
    const QPointF at = worldPixel(latitude, longitude, zoom);
    // Latitude 30, longitude -40 at zoom 4 is world pixel (1592, 1689), which gives tile 6/6 and
    // pixel (56, 153) in it. The longitude must stay below 180 here, as nothing wraps x.
    const int x = static_cast<int>(at.x());
    const int y = static_cast<int>(at.y());
    return {TileKey{zoom, x / 256, y / 256}, QPoint(x % 256, y % 256)};
}

QColor colourAt(const BasemapData* data, MapLook look, double latitude, double longitude, int zoom)
{
    const auto [key, pixel] = tileAt(latitude, longitude, zoom);
    return BasemapRenderer::render(data, key, look).pixelColor(pixel);
}

TEST(Basemap, ShippedFileHoldsThreeScalesWaterTownsAndRankedNames)
{
    const auto data = shipped();
    ASSERT_TRUE(data);
    for (auto detail : {BasemapData::kCoarse, BasemapData::kFine, BasemapData::kDetailed}) {
        EXPECT_GT(data->land(detail).size(), 100u);
        EXPECT_GT(data->borders(detail).size(), 100u);
    }
    EXPECT_GT(data->land(BasemapData::kFine).size(), data->land(BasemapData::kCoarse).size());
    EXPECT_GT(data->land(BasemapData::kDetailed).size(), data->land(BasemapData::kFine).size());
    for (const auto* layer : {&data->lakes(), &data->rivers(), &data->urbanAreas()})
        EXPECT_GT(layer->size(), 400u);
    EXPECT_GT(data->labelCount(), 10'000u);

    // Over Europe at zoom 3 the capitals, no villages; more names further in.
    const QRectF europe(0.47, 0.28, 0.08, 0.09);
    std::set<QString> names;
    for (const auto* label : data->labels(europe, 3, 0))
        names.insert(label->name);
    EXPECT_TRUE(names.contains("London"));
    EXPECT_TRUE(names.contains("Berlin"));
    EXPECT_LT(names.size(), 60u);
    EXPECT_GT(data->labels(europe, 6, 0).size(), 4 * names.size());
    EXPECT_EQ(data->labels(europe, 12, 0).size(), data->labels(europe, BasemapData::kLastLabelZoom, 0).size());
}

TEST(Basemap, NamesShownTogetherNeverOverlap)
{
    const auto data = shipped();
    ASSERT_TRUE(data);
    for (int zoom : {3, 5, 7, 9}) {
        const double worldSize = 256 * std::exp2(zoom);
        // A window around Zurich, two tiles of 256 across at each zoom.
        const QRectF area(0.5237 - 256 / worldSize, 0.3246 - 256 / worldSize, 512 / worldSize, 512 / worldSize);
        const auto labels = data->labels(area, zoom, 0);
        ASSERT_FALSE(labels.empty()) << zoom;
        std::vector<QRectF> boxes;
        for (const auto* label : labels)
            boxes.push_back(BasemapRenderer::labelBox(*label, worldSize));
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t k = i + 1; k < boxes.size(); ++k)
                EXPECT_FALSE(boxes[i].intersects(boxes[k])) << "zoom " << zoom << ": " << labels[i]->name.toStdString()
                                                            << " / " << labels[k]->name.toStdString();
    }
}

TEST(Basemap, LandAndSeaInEveryLookAndTheLooksDiffer)
{
    const auto data = shipped();
    ASSERT_TRUE(data);
    std::set<QRgb> seas;
    std::set<QRgb> lands;
    for (MapLook look : {MapLook::Standard, MapLook::Satellite, MapLook::Hybrid, MapLook::Terrain}) {
        // The mid-Atlantic and the Sahara; the Caspian Sea is a hole in the land.
        const QColor sea = colourAt(data.get(), look, 30, -40, 4);
        const QColor land = colourAt(data.get(), look, 23, 10, 4);
        EXPECT_NE(sea, land);
        // The inland water must have exactly the ocean's colour, which fails if the hole is filled
        // as land.
        EXPECT_EQ(colourAt(data.get(), look, 42.5, 51.0, 9), sea);
        // Equal colours fall together in the sets, so their sizes count the different ones.
        seas.insert(sea.rgb());
        lands.insert(land.rgb());
    }
    // Satellite and hybrid share the ground; each look differs somewhere.
    EXPECT_GE(seas.size() + lands.size(), 5u);
    const TileKey alps{5, 16, 11};
    std::set<QByteArray> pictures;
    for (MapLook look : {MapLook::Standard, MapLook::Satellite, MapLook::Hybrid, MapLook::Terrain}) {
        const QImage image = BasemapRenderer::render(data.get(), alps, look);
        // The byte array copies the pixels, so it stays valid after the image is gone. Two looks
        // with identical pictures would leave fewer than four entries.
        pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), 4u);
}

TEST(Basemap, TheGroundAloneIsSeaAndLandWithoutLakes)
{
    const auto data = shipped();
    ASSERT_TRUE(data);
    const auto ground = [&](TileKey key, MapLook look, int pixels) {
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        BasemapRenderer::drawGround(painter, data.get(), key, look, pixels);
        return image;
    };
    for (MapLook look : {MapLook::Standard, MapLook::Terrain}) {
        const QColor sea = colourAt(data.get(), look, 30, -40, 4);
        const auto [ladoga, atLake] = tileAt(61.0, 31.5, 6);
        EXPECT_EQ(colourAt(data.get(), look, 61.0, 31.5, 6), sea);
        EXPECT_NE(ground(ladoga, look, 256).pixelColor(atLake), sea) << int(look);
        const auto [atlantic, atSea] = tileAt(30, -40, 4);
        EXPECT_EQ(ground(atlantic, look, 256).pixelColor(atSea), sea) << int(look);
        // Drawn for the pixels asked: land to the far corner of the steppe's tile.
        const QImage steppe = ground(tileAt(50.0, 60.0, 6).first, look, 512);
        EXPECT_NE(steppe.pixelColor(0, 0), sea) << int(look);
        EXPECT_NE(steppe.pixelColor(511, 511), sea) << int(look);
    }
}

TEST(Basemap, LakesRiversAndTownsShowInEveryLook)
{
    const auto data = shipped();
    ASSERT_TRUE(data);
    for (MapLook look : {MapLook::Standard, MapLook::Satellite, MapLook::Hybrid, MapLook::Terrain}) {
        const QColor sea = colourAt(data.get(), look, 30, -40, 4);
        // Lake Superior is held both alone and within the Great Lakes as one.
        EXPECT_EQ(colourAt(data.get(), look, 47.7, -87.5, 5), sea) << "Lake Superior, look " << int(look);
        EXPECT_EQ(colourAt(data.get(), look, 61.0, 31.5, 6), sea) << "Lake Ladoga, look " << int(look);
        EXPECT_NE(colourAt(data.get(), look, 61.0, 29.0, 6), sea) << "Karelia, look " << int(look);
    }
    // The Danube through the Wallachian plain at zoom 7: water across a
    // row of land.
    const auto [danube, at] = tileAt(43.9, 25.0, 7);
    const QImage plain = BasemapRenderer::render(data.get(), danube, MapLook::Satellite);
    const QRgb water = BasemapRenderer::render(nullptr, {0, 0, 0}, MapLook::Satellite).pixel(0, 0);
    int wet = 0;
    for (int y = 0; y < 256; ++y)
        wet += plain.pixel(at.x(), y) == water;
    EXPECT_GT(wet, 0);
    EXPECT_LT(wet, 20);

    // South-west of its name, Paris at zoom 8 is mostly town, neither the
    // land's colour nor the sea's.
    const QColor land = colourAt(data.get(), MapLook::Standard, 47.0, 1.5, 8);
    const auto [paris, centre] = tileAt(48.86, 2.35, 8);
    const QImage city = BasemapRenderer::render(data.get(), paris, MapLook::Standard);
    int town = 0;
    for (int y = centre.y(); y < centre.y() + 16; ++y)
        for (int x = centre.x() - 16; x < centre.x(); ++x)
            town += city.pixelColor(x, y) != land &&
                    city.pixelColor(x, y) != colourAt(data.get(), MapLook::Standard, 30, -40, 4);
    EXPECT_GT(town, 16 * 16 / 2);
}

// A straight run between two coordinates (latitude, longitude).
struct Walk {
    const char* what;
    // Latitude is in x and longitude in y, the reverse of the points given to mapFile. A longitude
    // above 180 carries the walk over the antimeridian: 188 stands for 172 W.
    QPointF from;
    QPointF to;
    // Whether the whole run is expected on land. Otherwise it must be all sea.
    bool land;
};

// The colours of the world pixels along a walk at `zoom`, each read from
// the tile that holds it, across tile edges and round the antimeridian.
std::vector<QRgb> coloursAlong(const BasemapData* data, MapLook look, const Walk& walk, int zoom)
{
    const QPointF from = worldPixel(walk.from.x(), walk.from.y(), zoom);
    const QPointF to = worldPixel(walk.to.x(), walk.to.y(), zoom);
    const int world = 256 << zoom;
    // One step per pixel along the longer axis, so no pixel column or row on the way is skipped.
    // From 172 to 188 degrees at zoom 1 is 22.8 pixels, giving 23 steps and 24 samples. The two
    // ends must differ, as steps is a divisor below.
    const int steps = static_cast<int>(std::ceil(std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()))));
    std::map<std::pair<int, int>, QImage> tiles;
    std::vector<QRgb> colours;
    for (int i = 0; i <= steps; ++i) {
        const QPointF at = from + (to - from) * i / steps;
        // Wraps x into the world, also from below zero, where % alone would stay negative. At zoom
        // 1 longitude 188 is pixel 523 of 512, so it is read at 11.
        const int x = (static_cast<int>(std::floor(at.x())) % world + world) % world;
        // The projection ends near 85.05 degrees, so a walk to -85.06 would run just past the last
        // row without the clamp.
        const int y = std::clamp(static_cast<int>(std::floor(at.y())), 0, world - 1);
        // A tile not met before is created here as a null image and rendered once, then reused for
        // the other pixels that fall in it.
        auto& tile = tiles[{x / 256, y / 256}];
        if (tile.isNull())
            tile = BasemapRenderer::render(data, {zoom, x / 256, y / 256}, look);
        colours.push_back(tile.pixel(x % 256, y % 256));
    }
    return colours;
}

// Land walks are one colour that is not the sea's, sea walks the sea's alone.
void expectWhole(const BasemapData* data, MapLook look, const Walk& walk, int zoom, bool landUniform)
{
    // Rendering without data gives plain sea, so this pixel is the sea colour of the look.
    const QRgb sea = BasemapRenderer::render(nullptr, {0, 0, 0}, look).pixel(0, 0);
    const auto colours = coloursAlong(data, look, walk, zoom);
    int wrong = 0;
    for (const QRgb colour : colours) {
        if (walk.land)
            wrong += colour == sea || (landUniform && colour != colours.front());
        else
            wrong += colour != sea;
    }
    // Bad pixels are counted and reported once per walk, so a long band gives one message instead
    // of hundreds.
    EXPECT_EQ(wrong, 0) << walk.what << " at zoom " << zoom << ", of " << colours.size() << " pixels";
}

// A map file of land rings given in degrees, the same at both scales, and
// of names shown at every zoom.
std::string mapFile(const std::vector<std::vector<QPointF>>& rings,
                    const std::vector<std::pair<QPointF, std::string>>& names = {})
{
    // The length is given because the signature ends in a zero byte, which a plain C string would
    // drop.
    std::string bytes("FCBASE1\0", 8);
    // Appends the value's bytes as they lie in memory. The type of the argument sets the width of
    // the field, so the casts and typed literals below are part of the format.
    const auto put = [&](auto value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    const auto putPoint = [&](QPointF lonLat) {
        // Points are stored longitude first, as whole hundred-thousandths of a degree: 179.5
        // becomes 17950000.
        put(static_cast<std::int32_t>(std::lround(lonLat.x() * 1e5)));
        put(static_cast<std::int32_t>(std::lround(lonLat.y() * 1e5)));
    };
    // The number of sections that follow: land at the two scales, then the names.
    put(std::uint32_t{3});
    for (std::uint8_t detail : {0, 1}) {
        // Each section opens with its kind, its detail and a 32-bit count of entries.
        put(std::uint8_t{1});
        put(detail);
        put(static_cast<std::uint32_t>(rings.size()));
        for (const auto& ring : rings) {
            put(static_cast<std::uint32_t>(ring.size()));
            for (const QPointF& lonLat : ring)
                putPoint(lonLat);
        }
    }
    put(std::uint8_t{3});
    put(std::uint8_t{0});
    put(static_cast<std::uint32_t>(names.size()));
    for (const auto& [lonLat, name] : names) {
        putPoint(lonLat);
        put(std::uint16_t{0xfffe});
        put(std::uint8_t{2});
        // The length is a single byte, so a name can have at most 255 bytes.
        put(static_cast<std::uint8_t>(name.size()));
        bytes += name;
    }
    return bytes;
}

TEST(Basemap, LandCrossingTheAntimeridianOrRoundThePoleIsFilledWhole)
{
    // As the file holds them: longitudes within 180 degrees, a ring across
    // the antimeridian jumping the world there, and one round the south pole
    // from 180 west to 180 east.
    const auto data =
        BasemapData::fromBytes(mapFile({{{170, 10}, {-170, 10}, {-170, 20}, {170, 20}, {170, 10}},
                                        {{-180, -60}, {-90, -61}, {0, -60}, {90, -61}, {179, -60}, {-180, -60}}}));
    ASSERT_TRUE(data);
    const Walk walks[] = {
        {"the island along 15 N, over the antimeridian", {15, 172}, {15, 188}, true},
        {"the island along 178 E", {11, 178}, {19, 178}, true},
        {"the sea beside it along 0 E, over the equator", {30, 0}, {-20, 0}, false},
        {"the polar land along 30 E, to the world's last row", {-62, 30}, {-85.06, 30}, true},
        {"the polar land along 70 S, over the antimeridian", {-70, 170}, {-70, 190}, true},
        {"the sea north of the polar land", {-40, -100}, {-59, -100}, false},
    };
    // Zoom 6 draws a file without detailed land from its fine land.
    for (int zoom : {1, 2, 4, 6})
        for (const Walk& walk : walks)
            expectWhole(data.get(), MapLook::Standard, walk, zoom, true);
}

TEST(Basemap, NamesRunOnOverTheAntimeridian)
{
    // At zoom 3 this point is about 3 pixels west of the world's right edge, so part of the name
    // has to appear at the left edge.
    const auto data = BasemapData::fromBytes(mapFile({}, {{{179.5, 0.5}, "Longname"}}));
    ASSERT_TRUE(data);
    const QRgb sea = BasemapRenderer::render(nullptr, {0, 0, 0}, MapLook::Standard).pixel(0, 0);
    for (int zoom : {3, 6}) {
        // The west end of the world, beside the name's row.
        const QImage west = BasemapRenderer::render(data.get(), {zoom, 0, (1 << zoom) / 2 - 1}, MapLook::Standard);
        // The file holds no land, so a pixel that is not sea belongs to the name.
        int drawn = 0;
        for (int y = 240; y < 256; ++y)
            for (int x = 0; x < 20; ++x)
                drawn += west.pixel(x, y) != sea;
        EXPECT_GT(drawn, 10) << zoom;
    }
}

TEST(Basemap, ShippedMapHasNoBandsWhereItsShapesCrossTheAntimeridian)
{
    const auto data = shipped();
    ASSERT_TRUE(data);
    // Chukotka and Wrangel Island cross it between 65 and 72 N, Fiji at 16 S,
    // Antarctica goes round the pole. Satellite: no names, no borders; Siberia
    // between its rivers.
    const Walk walks[] = {
        {"Siberia along 100 E", {65, 100}, {71, 100}, true},
        {"Chukotka along 67 N", {67, 177}, {67, 183}, true},
        {"the Norwegian Sea along 5 W", {63, -5}, {72, -5}, false},
        {"the Pacific along 120 W", {-10, -120}, {-25, -120}, false},
        {"Antarctica along 45 E", {-70, 45}, {-85.06, 45}, true},
    };
    for (int zoom : {2, 5})
        for (const Walk& walk : walks)
            expectWhole(data.get(), MapLook::Satellite, walk, zoom, false);
}

TEST(Basemap, DeepZoomsAndTheWholeWorldDraw)
{
    const auto data = shipped();
    ASSERT_TRUE(data);
    // Coordinates far beyond the tile at zoom 14 are cut before drawing.
    EXPECT_NE(colourAt(data.get(), MapLook::Standard, 47.37, 8.54, 14),
              colourAt(data.get(), MapLook::Standard, 47.0, -30.0, 14));
    const QImage world = BasemapRenderer::render(data.get(), {0, 0, 0}, MapLook::Standard);
    EXPECT_EQ(world.size(), QSize(256, 256));
    // Invalid keys are sea.
    const QImage outside = BasemapRenderer::render(data.get(), {2, 4, 0}, MapLook::Standard);
    EXPECT_EQ(outside.pixelColor(128, 128), colourAt(data.get(), MapLook::Standard, 30, -40, 4));
}

TEST(Basemap, BrokenFilesAreRefused)
{
    std::ifstream in(kShipped, std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(whole.size(), 1000u);
    std::string badPoint = whole;
    badPoint[8 + 4 + 6 + 4 + 4 + 3] = '\x7f';  // the first point's longitude far past 180 degrees
    std::string hugeCount = whole;
    // Overwrites the section count behind the 8 signature bytes with 2147483647, far more than the
    // file could hold.
    hugeCount.replace(8, 4, std::string("\xff\xff\xff\x7f", 4));
    // In turn: no bytes, another signature, a file cut in half, one byte too many, a bad
    // coordinate and a huge count.
    for (const std::string& bytes : {std::string(), std::string("FCBASE2\0", 8) + whole.substr(8),
                                     whole.substr(0, whole.size() / 2), whole + "x", badPoint, hugeCount})
        EXPECT_FALSE(BasemapData::fromBytes(bytes));
    // The untouched bytes load, so the refusals above come from the damage alone.
    EXPECT_TRUE(BasemapData::fromBytes(whole));
}

TEST(Basemap, SourceDrawsOnTheWorkQueueAndSaysOnceWhenItsFileIsBroken)
{
    testsupport::TestServices fakes;
    platform::BasemapTileSource good(fakes.services, kShipped, MapLook::Terrain);
    const auto tile = testsupport::requestTile(good, {3, 4, 2});
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->status, platform::Tile::Status::Ready);
    EXPECT_EQ(tile->size, 256);
    EXPECT_EQ(tile->pixels.size(), 256u * 256u);

    testsupport::TemporaryDirectory folder("basemap");
    const auto broken = folder.path() / "basemap.bin";
    std::ofstream(broken) << "not a map";
    testsupport::LogCapture log;
    platform::BasemapTileSource bad(fakes.services, broken, MapLook::Standard);
    for (int i = 0; i < 3; ++i) {
        const auto sea = testsupport::requestTile(bad, {3, 4, i});
        ASSERT_TRUE(sea);
        EXPECT_EQ(sea->status, platform::Tile::Status::Ready);
        EXPECT_EQ(sea->pixels.front(), sea->pixels.back());
    }
    EXPECT_EQ(log.lines().size(), 1u);

    std::atomic<bool> delivered{false};
    std::stop_source unwanted;
    unwanted.request_stop();
    good.request({3, 4, 2}, unwanted.get_token(), [&](platform::Tile) { delivered = true; });
    fakes.work.shutdown();
    EXPECT_FALSE(delivered);
}

}  // namespace
