/*
 * Checks how a display and the command line's wishes turn into a window. fitWindow takes an
 * optional DisplaySeen and a ScreenRequest, and its answer is flattened by described into one line
 * of text, so a failing row shows shape, size, scale and pixel ratio together. isHandheld is
 * tested apart from that, on desktop names alone.
 */
#include "app/WindowFit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A PinePhone under Phosh at its scale of 2, a Librem 5 whose session does
// not say, a 10-inch tablet held sideways, laptops and a turned monitor.
const DisplaySeen kPhosh{360, 720, 2, 68, 136, "Phosh:GNOME", ""};
// A physical size of 0 x 0 stands for one the display does not tell.
const DisplaySeen kPlasmaMobile{412, 823, 2.625, 0, 0, "KDE", "phone:handset"};
const DisplaySeen kPlasmaDesktop{1920, 1080, 1, 0, 0, "KDE", ""};
const DisplaySeen kUnknownPhone{360, 720, 3, 65, 130, "GNOME", ""};
const DisplaySeen kTabletSideways{1280, 800, 1.5, 217, 136, "GNOME", ""};
const DisplaySeen kLaptop{1366, 768, 1, 294, 165, "GNOME", ""};
const DisplaySeen kHiDpiLaptop{1440, 900, 2, 286, 179, "GNOME", ""};
// Upright like kPortraitSizeUnknown, but its known size is a monitor's, so the table expects a
// window here and a full screen there.
const DisplaySeen kPortraitMonitor{1080, 1920, 1, 299, 531, "XFCE", ""};
const DisplaySeen kPortraitSizeUnknown{800, 1280, 1, 0, 0, "", ""};
// The same points as kTabletSideways without the physical size: lying flat and unmeasured, it gets
// a window.
const DisplaySeen kLandscapeSizeUnknown{1280, 800, 1, 0, 0, "", ""};

// std::to_string writes six decimals, so five characters of 2.625000 give "2.625". From 10 upwards
// the cut would leave two decimals.
std::string described(const WindowFit& fit)
{
    const platform::Screen& s = fit.screen;
    return std::string(fit.shape == WindowFit::Shape::FullScreen ? "full " : "window ") +
           std::to_string(int(s.widthPoints)) + "x" + std::to_string(int(s.heightPoints)) + "@" +
           std::to_string(s.scale).substr(0, 5) + "/" + std::to_string(s.devicePixelRatio).substr(0, 5);
}

}  // namespace

TEST(WindowFit, FillsAPhonesOrTabletsScreenAndOpensAPhoneShapedWindowElsewhere)
{
    using Points = ScreenRequest::Points;
    struct Case {
        const char* name;
        std::optional<DisplaySeen> display;
        ScreenRequest request;
        const char* expected;
    };
    // A full screen keeps its pixels when the scale changes: Phosh has 360 x 2 = 720 pixels
    // across, and at --scale 3 that is 720 / 3 = 240 points, while the device pixel ratio stays 2.
    // A window keeps its points instead, 375x667 at either scale. Naming a size with --screen
    // gives a window even on a phone.
    const std::vector<Case> cases = {
        {"Phosh", kPhosh, {}, "full 360x720@2.000/2.000"},
        {"Plasma Mobile", kPlasmaMobile, {}, "full 412x823@2.625/2.625"},
        {"a small screen in an unnamed session", kUnknownPhone, {}, "full 360x720@3.000/3.000"},
        {"a tablet held sideways", kTabletSideways, {}, "full 1280x800@1.500/1.500"},
        {"portrait, size unknown", kPortraitSizeUnknown, {}, "full 800x1280@1.000/1.000"},
        {"Plasma on a desktop", kPlasmaDesktop, {}, "window 375x667@1.000/1.000"},
        {"a laptop", kLaptop, {}, "window 375x667@1.000/1.000"},
        {"a laptop of ratio 2", kHiDpiLaptop, {}, "window 375x667@2.000/2.000"},
        {"a turned monitor", kPortraitMonitor, {}, "window 375x667@1.000/1.000"},
        {"landscape, size unknown", kLandscapeSizeUnknown, {}, "window 375x667@1.000/1.000"},
        // The command line over what the screen says.
        {"Phosh at --scale 3", kPhosh, {std::nullopt, 3}, "full 240x480@3.000/2.000"},
        {"Phosh with --screen", kPhosh, {Points{320, 568}, std::nullopt}, "window 320x568@2.000/2.000"},
        {"a laptop at --scale 2", kLaptop, {std::nullopt, 2}, "window 375x667@2.000/1.000"},
        {"a laptop with --screen", kLaptop, {Points{768, 1024}, 1.5}, "window 768x1024@1.500/1.000"},
        // Offscreen, the pictures' own defaults.
        {"offscreen", std::nullopt, {}, "window 375x667@2.000/1.000"},
        {"offscreen with both", std::nullopt, {Points{360, 720}, 3}, "window 360x720@3.000/1.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(described(fitWindow(c.display, c.request)), c.expected) << c.name;
}

TEST(WindowFit, TellsAPhoneShellByItsWholeDesktopName)
{
    // The sizes are all alike and unmeasured, so the names decide. Phosh has to be a whole entry
    // of the colon-separated list, in that spelling, and "phone" counts beside KDE but not beside
    // GNOME.
    const std::vector<std::pair<DisplaySeen, bool>> cases = {
        {{1920, 1080, 1, 0, 0, "phosh", ""}, false},     {{1920, 1080, 1, 0, 0, "GNOME:Phosh", ""}, true},
        {{1920, 1080, 1, 0, 0, "NotPhosh", ""}, false},  {{1920, 1080, 1, 0, 0, "KDE", "phone"}, true},
        {{1920, 1080, 1, 0, 0, "KDE", "tablet"}, false}, {{1920, 1080, 1, 0, 0, "GNOME", "phone:handset"}, false},
    };
    for (const auto& [display, handheld] : cases)
        EXPECT_EQ(isHandheld(display), handheld) << display.currentDesktop << " " << display.plasmaPlatform;
}
