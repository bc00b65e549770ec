#include "app/AppServices.h"
#include "platform/ManualRunLoop.h"
#include "tests/platform/tiles/MbtilesWriter.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ShippedData.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

namespace {

// One-pixel PNG images, green (0, 160, 0) and blue (0, 0, 192), written by
// a few lines of Python's zlib and struct.
const std::string
    kFilePng("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90\x77\x53\xde\0\0\0\x0cIDAT"
             "\x78\xda\x63\x60\x58\xc0\0\0\x01\x44\0\xa1\xc7\x99\x39\x12\0\0\0\0IEND\xae\x42\x60\x82",
             69);
// The length is given because the bytes include NULs, at which a string built from the literal
// alone would end.
const std::string
    kServerPng("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90\x77\x53\xde\0\0\0\x0cIDAT"
               "\x78\xda\x63\x60\x60\x38\0\0\0\xc4\0\xc1\xd2\x1b\x18\xd9\0\0\0\0IEND\xae\x42\x60\x82",
               69);
// Alpha, red, green, blue from the top byte: 160 is a0, so the green pixel is ff00a000, and 192 is
// c0.
constexpr std::uint32_t kFileColour = 0xff00a000;
constexpr std::uint32_t kServerColour = 0xff0000c0;

// Zurich and Madrid at zoom 12, and a map file of the Zurich area in the
// maps folder of a temporary home.
const platform::TileKey kZurich{12, 2145, 1434};
const platform::TileKey kMadrid{12, 2005, 1544};

class MapsFolderChainTest : public ::testing::Test {
protected:
    MapsFolderChainTest()
    {
        const auto maps = home.path() / ".local" / "share" / "fieldcompass" / "maps";
        std::filesystem::create_directories(maps);
        // The bounds are west, south, east, north. Column 2145 of 4096 begins at about 8.5 degrees
        // east, inside them, while Madrid's column 2005 begins near 3.8 degrees west, outside.
        testsupport::writeMbtiles(maps / "zurich.mbtiles", {{"format", "png"}, {"bounds", "8.3,47.2,8.8,47.5"}},
                                  {{kZurich, kFilePng}});
        server.answer(200, kServerPng, "image/png");
    }

    // Kept out of the constructor so that a test can change the settings first.
    void start()
    {
        const CommandLine line =
            parseCommandLine({"--location", "demo", "--data-dir", testsupport::shippedDataDirectory()});
        ASSERT_FALSE(line.error);
        app = std::make_unique<AppServices>(line, settings, loop);
    }

    platform::Tile tileAt(platform::TileKey key)
    {
        const auto source =
            app->services().makeTileSource(platform::MapViewKind::Platform, platform::MapLook::Standard);
        // Shared with the callback, so the promise lives as long as either needs it. The loop is
        // not run during the wait, so the answer has to come from another thread or within
        // request().
        auto answer = std::make_shared<std::promise<platform::Tile>>();
        auto arrived = answer->get_future();
        source->request(key, {}, [answer](platform::Tile tile) { answer->set_value(std::move(tile)); });
        EXPECT_EQ(arrived.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        return arrived.get();
    }

    testsupport::TemporaryHome home;
    testsupport::LoopbackHttpServer server;
    ServiceSettings settings;
    platform::ManualRunLoop loop;
    std::unique_ptr<AppServices> app;
};

TEST_F(MapsFolderChainTest, TheMapFileComesFirstWhereItCoversThenTheTileServer)
{
    TileSourceSettings tiles;
    tiles.kind = "xyz";
    tiles.url = server.baseUrl() + "/{z}/{x}/{y}.png";
    tiles.attribution = "Loopback";
    settings.tiles["platform.standard"] = tiles;
    start();
    EXPECT_EQ(tileAt(kZurich).pixels.front(), kFileColour);
    // No request yet, so the file alone answered for Zurich; the single one counted later is
    // Madrid's.
    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(tileAt(kMadrid).pixels.front(), kServerColour);
    EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(MapsFolderChainTest, WithoutATileServerTheOfflineMapStandsInBesideTheMapFile)
{
    start();
    const platform::Tile covered = tileAt(kZurich);
    EXPECT_EQ(covered.pixels.front(), kFileColour);
    // The mark belongs to the tile, not to the whole source: the sea tile below has it.
    EXPECT_FALSE(covered.standIn);
    // Open sea, where the offline map draws no names (which would need a
    // GUI application).
    EXPECT_TRUE(tileAt({12, 1592, 1710}).standIn);
}

}  // namespace
