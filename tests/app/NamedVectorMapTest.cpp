/*
 * Checks that a vector map named in the service settings is drawn where it has tiles, with the
 * offline map standing in elsewhere. The test writes a small PMTiles archive with one lake tile,
 * names it for both the standard and the satellite look, and requests tiles from the source built
 * for each.
 */
#include "app/AppServices.h"
#include "platform/ManualRunLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MvtWriter.h"
#include "tests/support/PmtilesWriter.h"
#include "tests/support/ShippedData.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <future>

namespace {

constexpr platform::TileKey kZurich{12, 2145, 1434};
constexpr platform::TileKey kMadrid{12, 2005, 1544};

platform::Tile tileOf(platform::TileSource& source, platform::TileKey key)
{
    auto answer = std::make_shared<std::promise<platform::Tile>>();
    auto arrived = answer->get_future();
    source.request(key, {}, [answer](platform::Tile tile) { answer->set_value(std::move(tile)); });
    EXPECT_EQ(arrived.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    return arrived.get();
}

TEST(NamedVectorMap, AVectorMapTheServicesFileNamesIsDrawnOverTheOfflineMap)
{
    testsupport::TemporaryHome home;
    // One zoom-12 tile of lake over Zurich.
    testsupport::MvtGeometry lake;
    // A square over the full 4096 units of the tile, so any part of it is lake.
    lake.ring({{0, 0}, {4096, 0}, {4096, 4096}, {0, 4096}});
    testsupport::PmtilesContent content;
    content.metadata = R"({"attribution": "Lake Survey", "vector_layers": [{"id": "water"}, {"id": "place"}]})";
    content.minZoom = 12;
    content.maxZoom = 12;
    // Geometry type 3 is a polygon, and the tag pair {0, 0} points to the first key and first
    // value: class, lake.
    testsupport::addTiles(
        content, {{kZurich, testsupport::mvtTile(
                                {testsupport::MvtLayer("water", {testsupport::MvtFeature(3, lake.words, {0, 0})})
                                     .withTables({"class"}, {std::string("lake")})})}});
    const auto file = home.path() / "lake.pmtiles";
    testsupport::writePmtiles(file, content);
    ServiceSettings settings;
    TileSourceSettings tiles;
    // The kind says mbtiles although the archive is PMTiles; the test expects it to be drawn all
    // the same.
    tiles.kind = "mbtiles";
    tiles.file = file.string();
    settings.tiles["platform.standard"] = tiles;
    settings.tiles["platform.satellite"] = tiles;
    const CommandLine line =
        parseCommandLine({"--location", "demo", "--data-dir", testsupport::shippedDataDirectory()});
    platform::ManualRunLoop loop;
    AppServices app(line, settings, loop);

    const auto standard = app.services().makeTileSource(platform::MapViewKind::Platform, platform::MapLook::Standard);
    EXPECT_EQ(standard->attribution(), "Lake Survey");
    // Two zooms deeper a tile splits into 4 by 4, so this is 8581, 5738, inside Zurich's tile. The
    // archive ends at zoom 12, so the drawing has to come from that one tile.
    const platform::Tile drawn = tileOf(*standard, {14, kZurich.x * 4 + 1, kZurich.y * 4 + 2});
    ASSERT_EQ(drawn.status, platform::Tile::Status::Ready) << drawn.error;
    EXPECT_FALSE(drawn.standIn);
    EXPECT_TRUE(tileOf(*standard, kMadrid).standIn);
    // The file draws no imagery: the satellite type keeps the offline map's.
    testsupport::LogCapture log;
    // The message is expected from making the source, before any tile is requested, so the capture
    // has to exist first.
    const auto satellite = app.services().makeTileSource(platform::MapViewKind::Platform, platform::MapLook::Satellite);
    EXPECT_TRUE(log.contains("tiles: " + file.string() + " has no tiles of this map type; the offline map stands in"));
    // Zurich is covered by the file, so the mark here comes from the map type and not from the
    // place.
    EXPECT_TRUE(tileOf(*satellite, kZurich).standIn);
}

}  // namespace
