#include "app/AppServices.h"
#include "platform/ManualRunLoop.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ShippedData.h"
#include "tests/support/TemporaryHome.h"
#include "weather/WeatherBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

// Weather, a tile server and a geocoder all named on one loopback server
// that counts what reaches it, with the user's folders in a temporary home.
class NetworkSwitchTest : public ::testing::Test {
protected:
    NetworkSwitchTest()
    {
        server.answer(404, "", "text/plain");
        settings.weatherBackend = WeatherServiceConfig::Backend::OpenMeteo;
        settings.weatherEndpoint = server.baseUrl();
        settings.geocoderUrl = server.baseUrl();
        settings.tiles["platform.standard"] = {"xyz", server.baseUrl() + "/{z}/{x}/{y}.png", {}, "Loopback", 19};
    }

    void start(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.end(), {"--location", "demo", "--data-dir", testsupport::shippedDataDirectory()});
        const CommandLine line = parseCommandLine(arguments);
        ASSERT_FALSE(line.error);
        app = std::make_unique<AppServices>(line, settings, loop);
    }

    // One weather refresh, one tile and one address, each to its end.
    void useEveryService()
    {
        const platform::Services& services = app->services();
        std::atomic<int> done = 0;
        const auto weather = app->hubParts().weatherBackends();
        weather->request(47.37f, 8.54f, [&done](WeatherBackend::Answer) { done += 1; });
        const auto tiles = services.makeTileSource(platform::MapViewKind::Platform, platform::MapLook::Standard);
        tiles->request({14, 8580, 5737}, {}, [&done](platform::Tile tile) {
            EXPECT_EQ(tile.status, platform::Tile::Status::Ready);
            done += 10;
        });
        const auto geocoder = services.makeReverseGeocoder();
        geocoder->reverseGeocodeLocation(47.37, 8.54, [&](const auto& placemarks, const auto&) {
            addressFound = !placemarks.empty();
            done += 100;
        });
        // The geocoder keeps to one request a second on the virtual clock.
        for (int second = 0; second < 5 && done != 111; ++second) {
            loop.runUntil([&done] { return done == 111; }, std::chrono::milliseconds(500));
            loop.advance(std::chrono::seconds(1));
        }
        ASSERT_EQ(done, 111) << "1 weather, 10 tile, 100 address";
    }

    testsupport::TemporaryHome home;
    testsupport::LoopbackHttpServer server;
    ServiceSettings settings;
    platform::ManualRunLoop loop;
    std::unique_ptr<AppServices> app;
    bool addressFound = false;
};

TEST_F(NetworkSwitchTest, OfflineNothingLeavesTheMachineAndTheOfflineDataStandsIn)
{
    for (const bool fromFile : {false, true}) {
        settings.networkEnabled = !fromFile;
        start(fromFile ? std::vector<std::string>{} : std::vector<std::string>{"--offline"});
        EXPECT_FALSE(app->services().networkEnabled());
        useEveryService();
        EXPECT_TRUE(server.received().empty()) << server.received().front().target;
        EXPECT_TRUE(addressFound) << "the shipped place list answers while offline";
        app.reset();
    }
}

// The same services reach the server once the switch is on: the test above
// would see requests if anything slipped past it.
TEST_F(NetworkSwitchTest, SwitchedOnTheServicesAreAskedAgain)
{
    start({"--offline"});
    useEveryService();
    app->network().setEnabled(true);
    useEveryService();
    std::set<std::string> paths;
    for (const auto& request : server.received())
        paths.insert(request.target.substr(0, request.target.find_first_of("?/", 1)));
    EXPECT_TRUE(paths.contains("/v1")) << "weather";
    EXPECT_TRUE(paths.contains("/reverse")) << "geocoder";
    EXPECT_TRUE(paths.contains("/14")) << "tiles";
}

}  // namespace
