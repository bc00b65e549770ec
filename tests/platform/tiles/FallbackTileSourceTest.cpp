#include "platform/FallbackTileSource.h"
#include "platform/tiles/mbtiles/MapsFolderTileSource.h"
#include "tests/support/FakeTileSource.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using testsupport::FakeTileSource;
using namespace std::chrono_literals;

TEST(FallbackTileSource, TheStandInsTilesAreMarkedAndCarryTheFirstSourcesRetry)
{
    // The mark follows the first source's failure alone, not its delay: a failure with 0 ms is
    // still marked, and one with 5000 ms gives the second's pixels with the first's 5000 ms.
    const struct {
        bool firstFails;
        std::chrono::milliseconds retryAfter;
        bool standIn;
    } cases[] = {
        {false, 0ms, false},
        {true, 5000ms, true},
        {true, 0ms, true},
    };
    for (const auto& c : cases) {
        auto first = std::make_shared<FakeTileSource>(platform::MapViewKind::Google, platform::MapLook::Standard);
        auto second = std::make_shared<FakeTileSource>(platform::MapViewKind::Google, platform::MapLook::Satellite);
        first->failing = c.firstFails;
        first->retryAfter = c.retryAfter;
        platform::FallbackTileSource source(first, second);
        std::optional<platform::Tile> answer;
        source.request({12, 2145, 1434}, {}, [&](platform::Tile tile) { answer = std::move(tile); });
        // The answer is read as soon as request returns, so the callback has to have run within
        // the call.
        ASSERT_TRUE(answer) << c.firstFails;
        EXPECT_EQ(answer->status, platform::Tile::Status::Ready);
        EXPECT_EQ(answer->standIn, c.standIn);
        EXPECT_EQ(answer->retryAfter, c.retryAfter);
        EXPECT_EQ(answer->pixels.front(), FakeTileSource::colourOf(c.standIn ? second->look : first->look));
        // The second source costs no request while the first delivers.
        EXPECT_EQ(second->requested.size(), c.standIn ? 1u : 0u);
    }
}

TEST(FallbackTileSource, ItsSecondStandsInWhileTheFirstsTilesLoadAlsoUnderTheMapsFolder)
{
    testsupport::TestServices fakes;
    testsupport::TemporaryDirectory maps("fieldcompass-maps");
    const auto folder = std::make_shared<platform::MapsFolder>(fakes.services, maps.path(), platform::MapDrawing{});
    const auto first = std::make_shared<FakeTileSource>(platform::MapViewKind::Google, platform::MapLook::Standard);
    const auto second = std::make_shared<FakeTileSource>(platform::MapViewKind::Google, platform::MapLook::Satellite);
    const auto fallback = std::make_shared<platform::FallbackTileSource>(first, second);

    EXPECT_EQ(first->standIn(), nullptr);
    EXPECT_EQ(fallback->standIn(), second);
    // Over the map files, the stand-in is the next source's: none over the offline map.
    EXPECT_EQ(platform::MapsFolderTileSource(folder, fallback, platform::MapLook::Standard).standIn(), second);
    EXPECT_EQ(platform::MapsFolderTileSource(folder, second, platform::MapLook::Standard).standIn(), nullptr);
}

}  // namespace
