#include "tests/support/TapAreas.h"
#include "tests/ui/main/MainScreenFixture.h"

#include <gtest/gtest.h>

namespace {

class MainScreenTapAreasTest : public MainScreenTest, public ::testing::WithParamInterface<platform::Screen> {};

// On every tab a finger reaches each button whole: no button lies over
// another's area and takes its taps.
TEST_P(MainScreenTapAreasTest, NoTwoButtonsShareAnArea)
{
    services.screen = GetParam();
    launch();
    for (PointButton* tab : {views().btnCompass, views().btnMap, views().btnWeather}) {
        tab->tap();
        loop.runPending();
        EXPECT_EQ(overlappingTapAreas(*views().root), std::vector<std::string>{}) << tapAreaName(*tab).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MainScreenTapAreasTest,
                         ::testing::Values(platform::Screen{320, 568, 2}, platform::Screen{375, 667, 2},
                                           platform::Screen{375, 812, 3}, platform::Screen{414, 736, 3},
                                           platform::Screen{768, 1024, 2}));

}  // namespace
