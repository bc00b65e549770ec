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

#include <atomic>
#include <cmath>
#include <fstream>
#include <numbers>
#include <set>

using platform::BasemapData;
using platform::BasemapRenderer;
using platform::MapLook;
using platform::TileKey;

namespace {

const std::filesystem::path kShipped = testsupport::shippedDataDirectory() / "basemap.bin";

std::shared_ptr<const BasemapData> shipped()
{
    static const auto data = BasemapData::load(kShipped);
    return data;
}

// The tile of `zoom` holding a coordinate, and the pixel of the coordinate in it.
std::pair<TileKey, QPoint> tileAt(double latitude, double longitude, int zoom)
{
    const double phi = latitude * std::numbers::pi / 180;
    const double size = 256 * std::exp2(zoom);
    const double x = (longitude + 180) / 360 * size;
    const double y = (0.5 - std::log(std::tan(std::numbers::pi / 4 + phi / 2)) / (2 * std::numbers::pi)) * size;
    const TileKey key{zoom, static_cast<int>(x / 256), static_cast<int>(y / 256)};
    return {key, QPoint(static_cast<int>(x) % 256, static_cast<int>(y) % 256)};
}

QColor colourAt(const BasemapData* data, MapLook look, double latitude, double longitude, int zoom)
{
    const auto [key, pixel] = tileAt(latitude, longitude, zoom);
    return BasemapRenderer::render(data, key, look).pixelColor(pixel);
}

TEST(Basemap, ShippedFileHoldsBothScalesAndRankedNames)
{
    const auto data = shipped();
    ASSERT_TRUE(data);
    for (auto detail : {BasemapData::kCoarse, BasemapData::kFine}) {
        EXPECT_GT(data->land(detail).size(), 100u);
        EXPECT_GT(data->borders(detail).size(), 100u);
    }
    EXPECT_GT(data->land(BasemapData::kFine).size(), data->land(BasemapData::kCoarse).size());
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
                EXPECT_FALSE(boxes[i].intersects(boxes[k]))
                    << "zoom " << zoom << ": " << labels[i]->name.toStdString() << " / " << labels[k]->name.toStdString();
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
        EXPECT_EQ(colourAt(data.get(), look, 42.5, 51.0, 9), sea);
        seas.insert(sea.rgb());
        lands.insert(land.rgb());
    }
    // Satellite and hybrid share the ground; each look differs somewhere.
    EXPECT_GE(seas.size() + lands.size(), 5u);
    const TileKey alps{5, 16, 11};
    std::set<QByteArray> pictures;
    for (MapLook look : {MapLook::Standard, MapLook::Satellite, MapLook::Hybrid, MapLook::Terrain}) {
        const QImage image = BasemapRenderer::render(data.get(), alps, look);
        pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), 4u);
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
    hugeCount.replace(8, 4, std::string("\xff\xff\xff\x7f", 4));
    for (const std::string& bytes : {std::string(), std::string("FCBASE2\0", 8) + whole.substr(8),
                                     whole.substr(0, whole.size() / 2), whole + "x", badPoint, hugeCount})
        EXPECT_FALSE(BasemapData::fromBytes(bytes));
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
    good.request({3, 4, 2}, [] { return true; }, [&](platform::Tile) { delivered = true; });
    fakes.work.shutdown();
    EXPECT_FALSE(delivered);
}

}  // namespace
