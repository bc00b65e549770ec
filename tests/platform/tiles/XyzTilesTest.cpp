/*
 * Runs an XYZ tile source against servers on the loopback interface and checks what a caller gets
 * back, what went over the wire and what was kept. A request goes through the host rules, which
 * may hold it off, and the cache, which may answer it or add a condition, before it reaches HTTP.
 * Two clocks are moved by hand: the fixture's time ages kept tiles, and the fake loop's time runs
 * down back-offs. Only the deadline and overlap tests depend on real time. Sources made in one
 * test share its host state unless the test replaces it.
 */
#include "platform/WorkQueue.h"
#include "platform/http/HttpClient.h"
#include "platform/tiles/TileImage.h"
#include "platform/tiles/xyz/TileCache.h"
#include "platform/tiles/xyz/TileHosts.h"
#include "platform/tiles/xyz/XyzTileSource.h"
#include "tests/platform/tiles/TileImages.h"
#include "tests/platform/tiles/TileWait.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/LoopbackTileServer.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

using namespace std::chrono_literals;
using platform::HttpErrorKind;
using platform::Tile;
using platform::TileCache;
using platform::TileKey;
using platform::XyzTileSource;

namespace {

// Two images of different colour, so that comparing pixels tells which answer a tile came from.
const std::string kRed = testsupport::solidPng(Qt::red);
const std::string kBlue = testsupport::solidPng(Qt::blue);

// Dereferences the decoder's result without a check, so pass only images that are known to decode.
std::vector<std::uint32_t> pixelsOf(const std::string& encoded) { return platform::decodeTileImage(encoded)->pixels; }

class XyzTiles : public ::testing::Test {
protected:
    // Real HTTP is the default here, so requests do reach the loopback server; tests that record
    // requests or play offline put their own function in its place.
    XyzTiles() { fakes.services.http = platform::HttpClient::get; }

    // Every call opens the same database file, which lets a second cache find what an earlier one
    // stored, as after a relaunch. The clock function reads the fixture's time through its pointer
    // at each call, so moving that time ages the tiles in caches that already exist.
    std::shared_ptr<TileCache> cache(std::chrono::seconds expiry = 24h)
    {
        return std::make_shared<TileCache>(folder.path() / "tiles.sqlite", TileCache::kDefaultCapBytes, expiry,
                                           [this] { return now; });
    }
    // A null cache means nothing is kept, so a repeated request has to go to the host again. The
    // host state is taken as it is at the time of the call: replacing it later affects only
    // sources made afterwards.
    XyzTileSource source(std::shared_ptr<TileCache> kept, std::string urlTemplate = {}, std::string apiKey = {},
                         std::chrono::milliseconds deadline = XyzTileSource::kDeadline)
    {
        // Tests that find or store kept tiles by hand must spell this template the same way,
        // because the cache is asked by template and tile.
        if (urlTemplate.empty())
            urlTemplate = server.baseUrl() + "/t/{z}/{x}/{y}.png";
        // The 19 is the highest zoom the source will ask for, which the request at zoom 20 relies
        // on.
        return XyzTileSource(fakes.services, {urlTemplate, "Test tiles", 19, std::move(apiKey)}, hosts, std::move(kept),
                             deadline);
    }

    testsupport::TestServices fakes;
    testsupport::LoopbackHttpServer server;
    testsupport::TemporaryDirectory folder{"xyz-tiles"};
    // Back-off and the connection limit belong to this shared object and not to a source, so two
    // sources for one host are bound by the same state.
    std::shared_ptr<platform::TileHosts> hosts = std::make_shared<platform::TileHosts>();
    // A fixed start, so that ages depend only on what a test adds and not on the day it runs.
    std::chrono::system_clock::time_point now{std::chrono::seconds(1'800'000'000)};
};

TEST_F(XyzTiles, FetchesWithItsNameAndKeyAndAnswersTheTileDecoded)
{
    std::vector<platform::HttpRequest> sent;
    // Records each request and passes it on. The timeouts never travel to the server, so they can
    // only be checked on this side.
    fakes.services.http = [&](const platform::HttpRequest& request) {
        sent.push_back(request);
        return platform::HttpClient::get(request);
    };
    server.answer(200, kRed, "image/png");
    auto xyz = source(nullptr, server.baseUrl() + "/t/{z}/{x}/{y}.png?key={key}", "s3cret key/1");
    const auto tile = testsupport::requestTile(xyz, {5, 16, 11});
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->status, Tile::Status::Ready);
    EXPECT_EQ(tile->pixels, pixelsOf(kRed));
    EXPECT_EQ(tile->size, 8);
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    // The key is percent-encoded as it is put in: the space becomes %20 and the slash %2F, so it
    // can't split the query or look like a path. Zoom, x and y fill the path in that order.
    EXPECT_EQ(received[0].target, "/t/5/16/11.png?key=s3cret%20key%2F1");
    EXPECT_EQ(received[0].headers.find("User-Agent")->second, platform::kUserAgent);
    EXPECT_NE(std::string(platform::kUserAgent).find("(+https://"), std::string::npos);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].connectTimeout, 5s);
    EXPECT_EQ(sent[0].totalTimeout, 5s);
}

TEST_F(XyzTiles, ANamedServersTilesArriveAndAreRenewedWith304sAndKeptAcrossLaunches)
{
    testsupport::LoopbackTileServer tiles(kRed);
    tiles.setCacheControl("max-age=60");
    {
        auto xyz = source(cache(), tiles.urlTemplate());
        EXPECT_EQ(testsupport::requestTile(xyz, {5, 16, 11})->pixels, pixelsOf(kRed));
        // At 30 s the tile is inside its 60 s, so the request count stays at one.
        now += 30s;
        EXPECT_EQ(testsupport::requestTile(xyz, {5, 16, 11})->pixels, pixelsOf(kRed));
        EXPECT_EQ(tiles.counts().requests, 1u);

        // Now 61 s old, one second past its age: the source asks with a condition, gets a 304
        // without a body and serves the pixels it kept.
        now += 31s;
        EXPECT_EQ(testsupport::requestTile(xyz, {5, 16, 11})->pixels, pixelsOf(kRed));
        EXPECT_EQ(tiles.counts().conditional, 1u);
        EXPECT_EQ(tiles.counts().notModified, 1u);
        EXPECT_EQ(tiles.counts().bodies, 1u);
        now += 59s;  // fresh again for the 304's 60 s
        EXPECT_EQ(testsupport::requestTile(xyz, {5, 16, 11})->pixels, pixelsOf(kRed));
        EXPECT_EQ(tiles.counts().requests, 2u);

        tiles.replaceImage(kBlue);
        // 61 s after the 304 the tile is stale again. The condition still describes the red image,
        // which the server no longer has, so a full answer brings the blue one.
        now += 2s;
        EXPECT_EQ(testsupport::requestTile(xyz, {5, 16, 11})->pixels, pixelsOf(kBlue));
        EXPECT_EQ(tiles.counts().conditional, 2u);
        EXPECT_EQ(tiles.counts().bodies, 2u);
    }
    // The first source and its cache ended with the block above. This one opens the same file with
    // the time unmoved, so the blue tile is still fresh and the count stays at three.
    auto relaunched = source(cache(), tiles.urlTemplate());
    EXPECT_EQ(testsupport::requestTile(relaunched, {5, 16, 11})->pixels, pixelsOf(kBlue));
    EXPECT_EQ(tiles.counts().requests, 3u);
}

TEST_F(XyzTiles, TheServersCacheControlDecidesWhetherAndHowATileIsAskedAgain)
{
    // The second request comes 30 s after the first. Under max-age=60 the tile is fresh; under
    // max-age=10 it is stale and asked for with a condition. With no-cache it is kept but must be
    // confirmed at each use, while no-store leaves nothing to base a condition on, hence two plain
    // requests.
    const struct {
        const char* cacheControl;
        std::size_t requests;  // after asking twice, 30 s apart
        std::size_t conditional;
    } cases[] = {
        {"", 1, 0},  // the cache's own expiry of a day
        {"max-age=60", 1, 0}, {"max-age=10", 2, 1}, {"no-cache", 2, 1}, {"no-store", 2, 0},
    };
    for (const auto& c : cases) {
        // A server for each case, so the counts start from zero.
        testsupport::LoopbackTileServer tiles(kRed);
        tiles.setCacheControl(c.cacheControl);
        auto xyz = source(cache(), tiles.urlTemplate());
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(testsupport::requestTile(xyz, {3, 1, 1})->pixels, pixelsOf(kRed)) << c.cacheControl;
            now += 30s;
        }
        EXPECT_EQ(tiles.counts().requests, c.requests) << c.cacheControl;
        EXPECT_EQ(tiles.counts().conditional, c.conditional) << c.cacheControl;
    }
}

TEST_F(XyzTiles, KeepsToTwoConnectionsPerHostForAllItsSources)
{
    // Eight workers for eight requests, so that the limit of two has to come from the host state
    // and not from a shortage of threads.
    platform::WorkQueue manyWorkers(8);
    fakes.services.workQueue = &manyWorkers;
    testsupport::LoopbackTileServer tiles(kRed);
    // The peer's own pace, so that requests nothing holds apart overlap
    // there; held answers could not show a third request that is missing.
    tiles.setAnswerTime(20ms);
    // The templates differ only in their query, so these are two sources on one host; odd x goes
    // to the first and even x to the second, four requests each.
    auto standard = source(nullptr, tiles.urlTemplate());
    auto other = source(nullptr, tiles.urlTemplate() + "?style=dark");
    std::latch answered(8);
    std::atomic<int> ready{0};
    for (int x = 0; x < 8; ++x)
        (x % 2 ? standard : other).request({4, x, 3}, {}, [&](Tile tile) {
            // Counted before the latch goes down, so once the wait returns the sum is complete.
            // Both are touched from other threads while the test thread waits.
            ready += tile.status == Tile::Status::Ready ? 1 : 0;
            answered.count_down();
        });
    answered.wait();
    EXPECT_EQ(ready, 8);
    EXPECT_EQ(tiles.counts().requests, 8u);
    // An upper bound and no exact figure, since how far requests overlap depends on real timing.
    EXPECT_LE(tiles.counts().mostAtOnce, 2u);
    // The queue is shut down while the sources, latch and counter that its jobs refer to are still
    // alive.
    manyWorkers.shutdown();
}

TEST_F(XyzTiles, ARequestEndsAtItsDeadlineWhetherTheServerIsSilentOrDrips)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"never answers", [&] { server.hold(); }},
        {"drips a byte at a time",
         [&] {
             server.setHandler([](const httplib::Request&, httplib::Response& response) {
                 response.set_chunked_content_provider("image/png", [](std::size_t, httplib::DataSink& sink) {
                     // The peer's own pace: bytes keep coming, so only a whole-transfer
                     // deadline (curl's, in real time) ends the request.
                     std::this_thread::sleep_for(50ms);
                     // Around six such bytes fit into the 300 ms deadline. A timeout that only
                     // watches for silence would start afresh with each one.
                     return sink.write("\x89", 1);
                 });
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Both cases use the same host. With the old state, the back-off from the first failure
        // would answer the second case without a transfer.
        hosts = std::make_shared<platform::TileHosts>();
        auto xyz = source(nullptr, {}, {}, 300ms);
        // The 4 s wait only has to outlast the 300 ms deadline, so a source that ignores its
        // deadline shows up as no tile at all.
        const auto tile = testsupport::requestTile(xyz, {2, 1, 1}, 4s);
        // Released before the assertion, which leaves the test on failure and would otherwise
        // leave the server holding its answer.
        server.release();
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->status, Tile::Status::Failed);
        EXPECT_EQ(tile->retryAfter, platform::TileHosts::kFirstBackOff);
    }
}

TEST_F(XyzTiles, AFailingHostIsLeftAloneForItsBackOffOnTheLoopsClock)
{
    testsupport::LogCapture log;
    server.answer(503, "busy");
    auto xyz = source(nullptr);
    EXPECT_EQ(testsupport::requestTile(xyz, {3, 0, 0})->retryAfter, 5s);
    // A different tile on the same host fails at once with the time left, and the server sees
    // nothing: the back-off is the host's, not the tile's.
    const auto waiting = testsupport::requestTile(xyz, {3, 0, 1});
    EXPECT_EQ(waiting->status, Tile::Status::Failed);
    EXPECT_EQ(waiting->retryAfter, 5s);
    fakes.loop.advance(3s);
    EXPECT_EQ(testsupport::requestTile(xyz, {3, 0, 1})->retryAfter, 2s);
    EXPECT_EQ(server.received().size(), 1u);

    // With 3 s and 2 s gone the first 5 s are over, so this request does go out; its second
    // failure in a row doubles the wait to 10 s.
    fakes.loop.advance(2s);
    EXPECT_EQ(testsupport::requestTile(xyz, {3, 0, 1})->retryAfter, 10s);
    EXPECT_EQ(server.received().size(), 2u);
    fakes.loop.advance(10s);
    server.answer(200, kRed, "image/png");
    EXPECT_EQ(testsupport::requestTile(xyz, {3, 0, 1})->status, Tile::Status::Ready);
    // The success in between has reset the back-off, so this failure starts at 5 s again and not
    // at 20 s.
    server.answer(503, "busy");
    EXPECT_EQ(testsupport::requestTile(xyz, {3, 1, 1})->retryAfter, 5s);
    // Three bad answers reached the source, yet only the first was logged; even the success in
    // between doesn't bring a second line.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(XyzTiles, OfflineTheKeptTileServesAndNothingCountsAgainstTheServer)
{
    server.answer(200, kRed, "image/png");
    auto kept = cache(1h);
    auto online = source(kept);
    ASSERT_EQ(testsupport::requestTile(online, {6, 2, 2})->status, Tile::Status::Ready);
    // Two hours against an expiry of one make the kept tile stale, so the source has to try the
    // network before it falls back on it.
    now += 2h;

    int asked = 0;
    fakes.services.http = [&](const platform::HttpRequest&) {
        ++asked;
        platform::HttpResponse response;
        response.errorKind = HttpErrorKind::Offline;
        response.error = "the network is switched off";
        return response;
    };
    testsupport::LogCapture log;
    auto offline = source(kept);
    EXPECT_EQ(testsupport::requestTile(offline, {6, 2, 2})->pixels, pixelsOf(kRed));
    for (int round = 0; round < 2; ++round) {
        const auto tile = testsupport::requestTile(offline, {6, 3, 3});
        EXPECT_EQ(tile->status, Tile::Status::Failed);
        // Zero means no back-off: being offline says nothing about the host, so tiles can be asked
        // for again as soon as the network returns.
        EXPECT_EQ(tile->retryAfter, 0ms);
    }
    // One try for the stale tile and one for each round of the tile that isn't kept. A back-off
    // would have stopped the later ones.
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(XyzTiles, AStaleTileServesWhileItsServerFails)
{
    server.answer(200, kRed, "image/png");
    auto kept = cache(1h);
    auto xyz = source(kept);
    ASSERT_EQ(testsupport::requestTile(xyz, {6, 2, 2})->status, Tile::Status::Ready);
    now += 2h;
    server.answer(500, "");
    // The first round gets the 500 and starts a back-off; the second is answered inside it.
    // Together with the first fetch that makes two requests.
    for (int round = 0; round < 2; ++round) {  // asked, then left alone
        const auto stale = testsupport::requestTile(xyz, {6, 2, 2});
        EXPECT_EQ(stale->status, Tile::Status::Ready);
        EXPECT_EQ(stale->pixels, pixelsOf(kRed));
    }
    EXPECT_EQ(server.received().size(), 2u);
}

TEST_F(XyzTiles, BadAnswersGiveNoTileAreNeverKeptAndAreLoggedOncePerHost)
{
    const std::string jpeg = testsupport::encodedImage(QImage(64, 64, QImage::Format_RGB32), "JPG");
    // The bodies fail at different depths: the garbage has the eight-byte PNG signature, the JPEG
    // begins as a real one, and the large body begins with a whole PNG. A missing tile is a final
    // answer with no retry time, while the other failures carry one.
    const struct {
        const char* name;
        int status;
        std::string body;
        Tile::Status expected;
        bool retried;
    } cases[] = {
        {"no such tile", 404, "not here", Tile::Status::Missing, false},
        {"gone", 410, "", Tile::Status::Missing, false},
        {"an error page", 200, "<html>an error page</html>", Tile::Status::Failed, true},
        {"garbage behind a PNG signature", 200, kRed.substr(0, 8) + std::string(300, 'x'), Tile::Status::Failed, true},
        {"a JPEG cut short", 200, jpeg.substr(0, jpeg.size() / 2), Tile::Status::Failed, true},
        {"a server error", 500, "", Tile::Status::Failed, true},
        {"forbidden", 403, "", Tile::Status::Failed, true},
        {"a body too large", 200, kRed + std::string(3 * 1024 * 1024, 'x'), Tile::Status::Failed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(c.status, c.body, "image/png");
        // Back-off and the logged-once rule would carry over from the previous case, as every case
        // uses the same server.
        hosts = std::make_shared<platform::TileHosts>();
        auto kept = cache();
        testsupport::LogCapture log;
        auto xyz = source(kept, server.baseUrl() + "/t/{z}/{x}/{y}.png?key={key}", "s3cret");
        const auto before = server.received().size();
        for (int y : {0, 1}) {
            const auto tile = testsupport::requestTile(xyz, {3, 1, y});
            ASSERT_TRUE(tile);
            EXPECT_EQ(tile->status, c.expected);
            EXPECT_EQ(tile->retryAfter > 0ms, c.retried);
            // Moves past even the longest back-off, so the second tile is really asked for and its
            // bad answer could add a second log line.
            fakes.loop.advance(platform::TileHosts::kLongestBackOff);
        }
        EXPECT_EQ(server.received().size(), before + 2);
        EXPECT_EQ(kept->storedBytes(), 0u);
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        // The key is part of the request's address, so a message that quoted the address whole
        // would give it away.
        EXPECT_EQ(lines[0].find("s3cret"), std::string::npos) << lines[0];
    }
    // Past the server's zooms nothing is asked.
    auto xyz = source(nullptr);
    const auto before = server.received().size();
    EXPECT_EQ(testsupport::requestTile(xyz, {20, 0, 0})->status, Tile::Status::Missing);
    EXPECT_EQ(server.received().size(), before);
}

TEST_F(XyzTiles, AKeptTileThatNoLongerDecodesIsDroppedAndFetchedAgain)
{
    auto kept = cache();
    // Stored without asking the server, under the template and tile that the source will look up.
    // The signature is right but the rest won't decode.
    kept->store(server.baseUrl() + "/t/{z}/{x}/{y}.png", {2, 1, 1}, kRed.substr(0, 8) + "garbage", {});
    server.answer(200, kBlue, "image/png");
    auto xyz = source(kept);
    EXPECT_EQ(testsupport::requestTile(xyz, {2, 1, 1})->pixels, pixelsOf(kBlue));
    EXPECT_EQ(server.received().size(), 1u);
    // The good answer has replaced the broken entry, so the next request won't meet it again.
    EXPECT_EQ(kept->find(server.baseUrl() + "/t/{z}/{x}/{y}.png", {2, 1, 1})->encoded, kBlue);
}

TEST_F(XyzTiles, AServerThatNeverAnswersIsLeftWhenTheTileIsNotWanted)
{
    server.hold();
    auto xyz = source(nullptr);
    std::stop_source wanted;
    std::atomic<bool> delivered{false};
    xyz.request({2, 1, 1}, wanted.get_token(), [&](Tile) { delivered = true; });
    // Waits until the request has arrived, so that the stop hits a transfer under way and not a
    // job still queued.
    ASSERT_TRUE(server.waitForRequests(1));
    wanted.request_stop();
    // The cancelled transfer ends and frees its worker.
    fakes.work.shutdown();
    // Released only after the workers have ended, so an answer from the server can't be what let
    // the transfer finish.
    server.release();
    EXPECT_FALSE(delivered);
}

}  // namespace
