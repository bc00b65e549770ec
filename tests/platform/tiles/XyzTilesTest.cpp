/*
 * Fetches tiles by HTTP from a loopback server and checks what the source delivers, keeps and
 * logs. A request passes the cache first, then the server, and a stale cached tile steps in when
 * the server fails. The fixture holds the server, the cache folder and a clock that moves only
 * when a test moves it, so expiry needs no waiting. The request limit per host and the cache's
 * eviction are tested on their own, without a network.
 */
#include "platform/http/HttpClient.h"
#include "platform/tiles/xyz/TileCache.h"
#include "platform/tiles/xyz/TileHosts.h"
#include "platform/tiles/xyz/XyzTileSource.h"
#include "tests/platform/tiles/TileWait.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <fstream>

using platform::Tile;
using platform::TileCache;
using platform::TileKey;

namespace {

// Only the 8-byte PNG signature is real. What follows is no image data, so a ready tile here can't
// depend on the picture being decoded.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

class XyzTiles : public ::testing::Test {
protected:
    // Puts the real HTTP client into the test services, so requests do reach the loopback server.
    XyzTiles() { fakes.services.http = platform::HttpClient::get; }

    // Each call opens the same file, so a second cache finds what the first one stored. The clock
    // reads the fixture's now, so a cache must not outlive the fixture.
    std::shared_ptr<TileCache> cache(std::chrono::seconds expiry = std::chrono::hours(24))
    {
        return std::make_shared<TileCache>(folder.path() / "tiles.sqlite", TileCache::kDefaultCapBytes, expiry,
                                           [this] { return now; });
    }
    platform::XyzTileSource source(std::shared_ptr<TileCache> kept)
    {
        // The last number is the highest zoom the server has. Passing no cache makes each request
        // go to the server.
        return platform::XyzTileSource(fakes.services, {server.baseUrl() + "/t/{z}/{x}/{y}.png", "Test tiles", 19},
                                       hosts, std::move(kept));
    }

    testsupport::TestServices fakes;
    testsupport::LoopbackHttpServer server;
    testsupport::TemporaryDirectory folder{"xyz-tiles"};
    std::shared_ptr<platform::TileHosts> hosts = std::make_shared<platform::TileHosts>();
    std::chrono::system_clock::time_point now{std::chrono::seconds(1'800'000'000)};
};

TEST_F(XyzTiles, FetchesWithItsNameAndKeepsTheTileForLaterOffline)
{
    server.answer(200, kPng, "image/png");
    auto xyz = source(cache());
    const auto tile = testsupport::requestTile(xyz, {5, 16, 11});
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->status, Tile::Status::Ready);
    EXPECT_EQ(tile->encoded, kPng);
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].target, "/t/5/16/11.png");
    EXPECT_EQ(received[0].headers.find("User-Agent")->second, platform::XyzServer::kDefaultUserAgent);

    // Within the expiry the cache answers; past it the server is asked, and
    // a server gone leaves the stale tile in use.
    EXPECT_EQ(testsupport::requestTile(xyz, {5, 16, 11})->encoded, kPng);
    EXPECT_EQ(server.received().size(), 1u);
    // 48 hours is past the default expiry of 24, so the kept tile is now stale.
    now += std::chrono::hours(48);
    server.answer(503, "busy");
    testsupport::LogCapture log;
    // A new source and cache on the same file show that the tile comes from disk and not from the
    // first source's memory.
    auto later = source(cache());
    const auto stale = testsupport::requestTile(later, {5, 16, 11});
    EXPECT_EQ(stale->status, Tile::Status::Ready);
    EXPECT_EQ(stale->encoded, kPng);
    // One more request than before: the server was tried before the stale tile was used.
    EXPECT_EQ(server.received().size(), 2u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(XyzTiles, BadAnswersGiveNoTileAndOneLogLineEach)
{
    // A 404 is a plain answer that there is no tile, so it is Missing and not logged. The others
    // are failures. The last body starts with a valid signature, so only its size of over 50 MiB
    // can make it fail.
    const struct {
        int status;
        std::string body;
        Tile::Status expected;
        bool logged;
    } cases[] = {
        {404, "not here", Tile::Status::Missing, false},
        {200, "<html>an error page</html>", Tile::Status::Failed, true},
        {500, "", Tile::Status::Failed, true},
        {200, kPng + std::string(50 * 1024 * 1024, 'x'), Tile::Status::Failed, true},
    };
    for (const auto& c : cases) {
        server.answer(c.status, c.body, "image/png");
        testsupport::LogCapture log;
        // A new source for each case, so the one line is counted afresh and covers both requests.
        auto xyz = source(nullptr);
        for (int y : {0, 1}) {
            const auto tile = testsupport::requestTile(xyz, {3, 1, y});
            ASSERT_TRUE(tile);
            EXPECT_EQ(tile->status, c.expected) << c.status << " " << c.body.size();
        }
        EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u) << c.status << " " << c.body.size();
    }
    // Past the server's zooms nothing is asked.
    auto xyz = source(nullptr);
    const auto before = server.received().size();
    EXPECT_EQ(testsupport::requestTile(xyz, {20, 0, 0})->status, Tile::Status::Missing);
    EXPECT_EQ(server.received().size(), before);
}

TEST_F(XyzTiles, AServerThatNeverAnswersIsLeftWhenTheTileIsNotWanted)
{
    server.hold();
    auto xyz = source(nullptr);
    std::atomic<bool> wanted{true};
    std::atomic<bool> delivered{false};
    // Both flags are atomic because the source may use these callbacks on a worker thread while
    // the test changes wanted.
    xyz.request({2, 1, 1}, [&] { return !wanted; }, [&](Tile) { delivered = true; });
    // Waits until the request has reached the server, so that a running transfer is cancelled and
    // not one still in the queue.
    ASSERT_TRUE(server.waitForRequests(1));
    wanted = false;
    // The cancelled transfer ends and frees its worker.
    fakes.work.shutdown();
    // The server is let go only after the shutdown, so its answer can't be what ended the
    // transfer.
    server.release();
    EXPECT_FALSE(delivered);
}

TEST(TileHosts, AtMostTwoRequestsPerHostAndTheNextWhenOneEnds)
{
    platform::TileHosts hosts;
    std::vector<std::string> started;
    // The callbacks run inside enqueue or finished, so the list can be read right after each call.
    // The name is captured by value, as the loop variable changes.
    for (const char* name : {"a1", "a2", "a3", "a4"})
        hosts.enqueue("a.example", [&, name] { started.push_back(name); });
    hosts.enqueue("b.example", [&] { started.push_back("b1"); });
    // a3 and a4 wait behind two running requests, while another host starts at once.
    EXPECT_EQ(started, (std::vector<std::string>{"a1", "a2", "b1"}));
    hosts.finished("a.example");
    EXPECT_EQ(started.back(), "a3");
    // The first of these ends a running request and starts a4, the other two leave the host idle.
    // a5 then starts without waiting.
    hosts.finished("a.example");
    hosts.finished("a.example");
    hosts.finished("a.example");
    hosts.enqueue("a.example", [&] { started.push_back("a5"); });
    EXPECT_EQ(started.back(), "a5");

    // The login part is dropped and the port is kept, so two ports of one machine count as
    // different hosts.
    EXPECT_EQ(platform::TileHosts::hostOf("https://user:pw@tiles.example:8080/{z}/{x}/{y}.png"),
              "tiles.example:8080");
    EXPECT_EQ(platform::TileHosts::hostOf("tiles/{z}"), "");
}

TEST(TileCacheTest, TheLeastRecentlyUsedGoPastTheCapAndABrokenFileKeepsNothing)
{
    testsupport::TemporaryDirectory folder("tile-cache");
    auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1000));
    // A cap of 250 bytes holds two tiles of 100. A third makes 300 and pushes one out.
    TileCache cache(folder.path() / "c.sqlite", 250, std::chrono::seconds(60), [&] { return now; });
    const std::string hundred(100, 't');
    for (int x = 0; x < 2; ++x) {
        cache.store("server", {4, x, 0}, hundred);
        // Moving the clock gives each tile its own time of use, so the order of eviction is
        // certain.
        now += std::chrono::seconds(1);
    }
    ASSERT_TRUE(cache.find("server", {4, 0, 0}));  // used again: the newest
    now += std::chrono::seconds(1);
    // Tile 0 was read after tile 1 was stored, so tile 1 is now the oldest and goes, leaving 200
    // bytes.
    cache.store("server", {4, 2, 0}, hundred);
    EXPECT_TRUE(cache.find("server", {4, 0, 0}));
    EXPECT_FALSE(cache.find("server", {4, 1, 0}));
    EXPECT_TRUE(cache.find("server", {4, 2, 0}));
    // The server's name is part of the key, so equal tile keys of two servers don't mix.
    EXPECT_FALSE(cache.find("other server", {4, 2, 0}));
    EXPECT_EQ(cache.storedBytes(), 200u);
    EXPECT_TRUE(cache.find("server", {4, 2, 0})->fresh);
    now += std::chrono::seconds(61);
    // An expired tile is still found and only marked as not fresh, which lets a source fall back
    // on it.
    EXPECT_FALSE(cache.find("server", {4, 2, 0})->fresh);

    std::ofstream(folder.path() / "broken.sqlite") << std::string(4096, 'j');
    testsupport::LogCapture log;
    TileCache broken(folder.path() / "broken.sqlite", 250, std::chrono::seconds(60));
    // Storing into the broken file does nothing and finding returns nothing. Both calls together
    // log one line.
    broken.store("server", {1, 0, 0}, hundred);
    EXPECT_FALSE(broken.find("server", {1, 0, 0}));
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
