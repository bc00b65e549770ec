#include "platform/NetworkSwitch.h"
#include "tests/support/TapAreas.h"
#include "tests/ui/main/MainScreenFixture.h"
#include "tests/ui/main/TrackFixture.h"

#include <gtest/gtest.h>

namespace {

// The screen as the program shows it: the status strip up with its network
// switch, the map tab with its track control.
class MainScreenTapAreasTest : public MainScreenTest, public ::testing::WithParamInterface<platform::Screen> {
protected:
    void launchOn(platform::Screen screen)
    {
        services.screen = screen;
        services.network = &network;
        services.locationStatus = [] {
            return platform::LocationStatus{"demo", platform::LocationStatus::State::Fix, true};
        };
        tracks.emplace(home, loop, [this] { return now; });
        trackParts.emplace(tracks->parts());
        launch();
        ASSERT_TRUE(views().btnNetwork->isVisibleTo(views().root));
        ASSERT_FALSE(views().btnTrack->isHidden());
    }

    platform::NetworkSwitch network;
    std::optional<TestTracks> tracks;
};

// On every tab a finger reaches each button whole: no button lies over
// another's area and takes its taps.
TEST_P(MainScreenTapAreasTest, NoTwoButtonsShareAnArea)
{
    launchOn(GetParam());
    for (PointButton* tab : {views().btnCompass, views().btnMap, views().btnWeather}) {
        tab->tap();
        loop.runPending();
        EXPECT_EQ(overlappingTapAreas(*views().root), std::vector<std::string>{}) << tapAreaName(*tab).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MainScreenTapAreasTest,
                         ::testing::Values(platform::Screen{320, 568, 2}, platform::Screen{375, 667, 2},
                                           platform::Screen{375, 812, 3}, platform::Screen{414, 736, 3},
                                           platform::Screen{768, 1024, 2}, platform::Screen{360, 720, 2, 2},
                                           platform::Screen{360, 720, 3, 3}));

class PhoneTapAreasTest : public MainScreenTapAreasTest {};

// On a phone's screen, every tab's buttons, and the status strip's, are a
// fingertip wide both ways.
TEST_P(PhoneTapAreasTest, EveryButtonIsAFingerWide)
{
    launchOn(GetParam());
    for (PointButton* tab : {views().btnCompass, views().btnMap, views().btnWeather}) {
        tab->tap();
        loop.runPending();
        EXPECT_EQ(tapAreasSmallerThan(*views().root, 44), std::vector<std::string>{})
            << tapAreaName(*tab).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, PhoneTapAreasTest,
                         ::testing::Values(platform::Screen{360, 720, 2, 2}, platform::Screen{360, 720, 3, 3}));

}  // namespace
