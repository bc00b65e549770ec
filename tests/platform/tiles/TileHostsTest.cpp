#include "platform/tiles/xyz/TileHosts.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::TileHosts;

namespace {

TEST(TileHosts, AtMostTwoRequestsPerHostAndTheNextWhenOneEnds)
{
    TileHosts hosts;
    std::vector<std::string> started;
    for (const char* name : {"a1", "a2", "a3", "a4"})
        hosts.enqueue("a.example", [&, name] { started.push_back(name); });
    hosts.enqueue("b.example", [&] { started.push_back("b1"); });
    EXPECT_EQ(started, (std::vector<std::string>{"a1", "a2", "b1"}));
    hosts.finished("a.example");
    EXPECT_EQ(started.back(), "a3");
    hosts.finished("a.example");
    hosts.finished("a.example");
    hosts.finished("a.example");
    hosts.enqueue("a.example", [&] { started.push_back("a5"); });
    EXPECT_EQ(started.back(), "a5");

    EXPECT_EQ(TileHosts::hostOf("https://user:pw@tiles.example:8080/{z}/{x}/{y}.png"), "tiles.example:8080");
    EXPECT_EQ(TileHosts::hostOf("tiles/{z}"), "");
}

TEST(TileHosts, BackOffDoublesToItsCapCountsOverlappingFailuresOnceAndEndsWithAnAnswer)
{
    TileHosts hosts;
    TileHosts::TimePoint now{};
    EXPECT_EQ(hosts.backingOff("a.example", now), 0ms);
    std::vector<std::chrono::milliseconds> backOffs;
    for (int i = 0; i < 8; ++i) {
        backOffs.push_back(hosts.failed("a.example", now));
        // Another request that was in flight fails a moment later.
        EXPECT_EQ(hosts.failed("a.example", now + 1s), backOffs.back() - 1s);
        EXPECT_EQ(hosts.backingOff("a.example", now + 1s), backOffs.back() - 1s);
        EXPECT_EQ(hosts.backingOff("b.example", now), 0ms);
        now += backOffs.back();
        EXPECT_EQ(hosts.backingOff("a.example", now), 0ms);
    }
    EXPECT_EQ(backOffs, (std::vector<std::chrono::milliseconds>{5s, 10s, 20s, 40s, 80s, 160s, 300s, 300s}));

    hosts.failed("a.example", now);
    hosts.answered("a.example");
    EXPECT_EQ(hosts.backingOff("a.example", now), 0ms);
    EXPECT_EQ(hosts.failed("a.example", now), TileHosts::kFirstBackOff);
}

TEST(TileHosts, EachThingIsToldOncePerHost)
{
    TileHosts hosts;
    EXPECT_TRUE(hosts.firstTelling("a.example", "status 404"));
    EXPECT_FALSE(hosts.firstTelling("a.example", "status 404"));
    EXPECT_TRUE(hosts.firstTelling("a.example", "status 500"));
    EXPECT_TRUE(hosts.firstTelling("b.example", "status 404"));
}

}  // namespace
