#include "tests/support/TapAreas.h"
#include "tests/ui/camera/CameraScreenFixture.h"

#include <gtest/gtest.h>

namespace {

class CameraTapAreasTest : public CameraScreenTest, public ::testing::WithParamInterface<platform::Screen> {};

// With the night-vision controls shown and hidden, a finger reaches each
// button whole: no button lies over another's area and takes its taps.
TEST_P(CameraTapAreasTest, NoTwoButtonsShareAnArea)
{
    services.screen = GetParam();
    CameraViewController& vc = open();
    EXPECT_EQ(overlappingTapAreas(*vc.view()), std::vector<std::string>{});
    vc.views().controls->setModsAlpha(1);
    vc.views().controls->setTimeShown(true);
    EXPECT_EQ(overlappingTapAreas(*vc.view()), std::vector<std::string>{}) << "with the modes and the time shown";
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraTapAreasTest,
                         ::testing::Values(platform::Screen{320, 568, 2}, platform::Screen{375, 667, 2},
                                           platform::Screen{375, 812, 3}, platform::Screen{414, 736, 3},
                                           platform::Screen{768, 1024, 2}, platform::Screen{360, 720, 2, 2},
                                           platform::Screen{360, 720, 3, 3}));

class HandheldCameraTapAreasTest : public CameraTapAreasTest {};

// On a phone's or a tablet's screen, with the night-vision controls shown and hidden,
// every button is a fingertip wide both ways.
TEST_P(HandheldCameraTapAreasTest, EveryButtonIsAFingerWide)
{
    services.screen = GetParam();
    CameraViewController& vc = open();
    EXPECT_EQ(tapAreasSmallerThan(*vc.view(), 44), std::vector<std::string>{});
    vc.views().controls->setModsAlpha(1);
    vc.views().controls->setTimeShown(true);
    EXPECT_EQ(tapAreasSmallerThan(*vc.view(), 44), std::vector<std::string>{}) << "with the modes and the time shown";
}

INSTANTIATE_TEST_SUITE_P(Handhelds, HandheldCameraTapAreasTest,
                         ::testing::Values(platform::Screen{375, 667, 2}, platform::Screen{375, 812, 3},
                                           platform::Screen{768, 1024, 2}, platform::Screen{360, 720, 2, 2},
                                           platform::Screen{360, 720, 3, 3}));

}  // namespace
