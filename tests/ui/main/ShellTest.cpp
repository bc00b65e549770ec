/*
 * Checks the main screen apart from sharing: what it shows at launch, how its buttons change
 * units, colours, tabs, network and torch, and how its layout follows the screen size. A test sets
 * up the fake services and stores, launches the screen, taps or calls the controller, then reads
 * the views. Choices are kept in three places that have to agree, the controller, the stores and
 * the shared settings object, and a relaunch shows which of them last. Services read at launch
 * must be set before it, and time moves when a test moves it.
 */
#include "MainScreenFixture.h"
#include "settings/AppManager.h"

namespace {

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

// With nothing stored the screen starts imperial, on magnetic north, with colour scheme 0 and the
// compass tab. The chosen label of each pair is white and the other one dimmed.
TEST_F(MainScreenTest, FirstLaunchWithEmptyStores)
{
    launch();
    const MainScreenViews& v = views();
    EXPECT_FALSE(vc->isKmhUnit());
    EXPECT_FALSE(vc->isTrueNorth());
    EXPECT_EQ(vc->colorType(), 0);
    EXPECT_FALSE(vc->isGoogleMap());
    EXPECT_FALSE(vc->isCelsiusUnit());  // set with the unit system as the load re-applies it
    EXPECT_EQ(v.lblImperial->textColor(), QColor(Qt::white));
    EXPECT_EQ(v.lblMetric->textColor(), rgb(81, 100, 110));
    EXPECT_EQ(v.lblMagnetic->textColor(), QColor(Qt::white));
    EXPECT_EQ(v.lblThrue->textColor(), rgb(81, 100, 110));
    EXPECT_EQ(v.viewTabs->backgroundColor(), rgb(16, 33, 45));
    EXPECT_EQ(v.lblSpeedValue->text(), "MPH");
    EXPECT_FALSE(v.viewCompass->isHidden());
    EXPECT_TRUE(v.viewMapTab->isHidden());
    EXPECT_TRUE(v.viewWeather->isHidden());
    EXPECT_TRUE(v.googleMap->isHidden());
    EXPECT_TRUE(v.btnIosMap->isSelected());
    // The load also passes the units and the north reference on to the shared settings object,
    // which other code reads.
    EXPECT_FALSE(AppManager::sharedInstance()->isMetric());
    EXPECT_FALSE(AppManager::sharedInstance()->isTrueNorth());
    EXPECT_EQ(vc->presentedAlert(), nullptr);

    // The load wrote the values it read back to the stores.
    const std::string written = suiteFile();
    EXPECT_NE(written.find("\"isKmhUnit\": false"), std::string::npos) << written;
    EXPECT_NE(written.find("\"isTrueNorth\": false"), std::string::npos) << written;
    // The map provider lies in the standard defaults, a file apart from the suite that holds units
    // and north.
    const std::string standard = fileText(home / "config" / "fieldcompass" / "defaults.json");
    EXPECT_NE(standard.find("\"isGoogleMap\": false"), std::string::npos) << standard;
}

// The scheme starts at 0, so three presses go through 1 and 2 and back to 0. Each press must store
// the new number and recolour the tab bar and the strip below it alike.
TEST_F(MainScreenTest, ColourButtonCyclesAndStoresEachScheme)
{
    launch();
    const std::pair<int64_t, QColor> steps[] = {{1, rgb(0, 0, 0)}, {2, rgb(60, 92, 0)}, {0, rgb(16, 33, 45)}};
    for (const auto& [stored, tabs] : steps) {
        vc->btnColorChange(nullptr);
        EXPECT_EQ(suite()->integerForKey("colorType"), stored);
        EXPECT_EQ(views().viewTabs->backgroundColor(), tabs);
        EXPECT_EQ(views().viewBottomBgForX->backgroundColor(), tabs);
    }
    // Back at scheme 0, the label colours must have returned together with the backgrounds.
    EXPECT_EQ(views().labelColors.front()->textColor(), rgb(130, 151, 163));
    EXPECT_EQ(views().lblSpeed->textColor(), rgb(182, 201, 214));
}

// A stored 5 is shown in the colours of scheme 2, and the next press goes to 0 instead of counting
// on to 6.
TEST_F(MainScreenTest, StoredSchemeOutsideTheRangeShowsGreenAndStepsToBlue)
{
    suite()->setInteger(5, "colorType");
    // Writes the value out before launch, so that the load finds it in the store.
    suite()->synchronize();
    launch();
    EXPECT_EQ(views().viewTabs->backgroundColor(), rgb(60, 92, 0));
    EXPECT_EQ(views().weatherViewLowLabel->textColor(), rgb(168, 255, 105));
    vc->btnColorChange(nullptr);
    EXPECT_EQ(vc->colorType(), 0);
    EXPECT_EQ(suite()->integerForKey("colorType"), 0);
}

TEST_F(MainScreenTest, TabTagsShowOneTabAndAnUnknownTagNone)
{
    launch();
    const MainScreenViews& v = views();
    vc->btnTabTap(v.btnMap);
    EXPECT_TRUE(v.viewCompass->isHidden());
    EXPECT_FALSE(v.viewMapTab->isHidden());
    // The selected tab is marked by its button's background alone, the others being transparent.
    EXPECT_EQ(v.btnMap->backgroundColor(), vc->tabSelectedColor());
    EXPECT_EQ(v.btnCompass->backgroundColor(), QColor(Qt::transparent));
    vc->btnTabTap(v.btnWeather);
    EXPECT_FALSE(v.viewWeather->isHidden());
    EXPECT_TRUE(v.viewMapTab->isHidden());

    // A button that is not part of the screen, with a tag that fits no tab. The weather tab opened
    // before it stays in view.
    PointButton odd;
    odd.setTag(5);
    // Access is refused just before this tap, so the alert found below must come from it and not
    // from the earlier ones.
    services.authorization = platform::AuthorizationStatus::Denied;
    vc->btnTabTap(&odd);
    EXPECT_FALSE(v.viewWeather->isHidden());
    EXPECT_TRUE(v.viewCompass->isHidden());
    EXPECT_TRUE(v.viewMapTab->isHidden());
    EXPECT_NE(vc->presentedAlert(), nullptr);  // the location check still ran
}

// A tab opens even when location access is refused; the alert comes on top of it. Cancel closes
// the alert, and the second button calls the services' hook for the settings page.
TEST_F(MainScreenTest, RefusedLocationAccessShowsTheAlertAndSettingsOpensThePage)
{
    launch();
    int opened = 0;
    // A counter takes the place of the real settings page, so the test can tell one opening from
    // none.
    services.openApplicationSettings = [&] { ++opened; };
    services.authorization = platform::AuthorizationStatus::Denied;
    vc->btnTabTap(views().btnMap);
    EXPECT_FALSE(views().viewMapTab->isHidden());
    AlertView* alert = vc->presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->title().isEmpty());
    EXPECT_EQ(alert->message(),
              "For using app with full functionality you need to enable Location Service. Please go to "
              "Settings and turn on Location Service for this app.");
    EXPECT_EQ(alert->buttonTitles(), (std::vector<QString>{"Cancel", "Settings"}));
    EXPECT_EQ(alert->tag(), 2);
    alert->tapButtonAtIndex(0);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(vc->presentedAlert(), nullptr);

    // The check runs again at the next tab tap, so a dismissed alert returns while access stays
    // refused.
    vc->btnTabTap(views().btnCompass);
    vc->presentedAlert()->tapButtonAtIndex(1);
    EXPECT_EQ(opened, 1);
}

// Access is refused here as well, which would raise the alert if the services were on. Services
// switched off are therefore looked at first and answered quietly.
TEST_F(MainScreenTest, LocationServicesOffAnswerFalseWithoutAnAlert)
{
    launch();
    for (platform::ScriptedLocationSource* source : sources)
        source->servicesEnabled = false;
    services.authorization = platform::AuthorizationStatus::Denied;
    EXPECT_FALSE(vc->checkLocationService());
    EXPECT_EQ(vc->presentedAlert(), nullptr);
}

TEST_F(MainScreenTest, UnitAndNorthSwitchesWriteTheSuiteAndTheSettingsObject)
{
    launch();
    // The button toggles, so one tap from the imperial start leads to metric. The temperature unit
    // changes along with it.
    vc->btnImperialTap(views().btnImperial);
    EXPECT_TRUE(vc->isKmhUnit());
    EXPECT_TRUE(vc->isCelsiusUnit());
    EXPECT_TRUE(suite()->boolForKey("isKmhUnit"));
    EXPECT_TRUE(AppManager::sharedInstance()->isMetric());
    EXPECT_EQ(views().lblMetric->textColor(), QColor(Qt::white));
    EXPECT_EQ(views().lblSpeedValue->text(), "KM/H");

    vc->btnMagneticTap(views().btnMagnetic);
    EXPECT_TRUE(vc->isTrueNorth());
    EXPECT_TRUE(suite()->boolForKey("isTrueNorth"));
    EXPECT_TRUE(AppManager::sharedInstance()->isTrueNorth());
    EXPECT_EQ(views().lblThrue->textColor(), QColor(Qt::white));

    relaunch();
    EXPECT_TRUE(vc->isKmhUnit());
    EXPECT_TRUE(vc->isTrueNorth());
    // The two buttons mark opposite sides: btnImperial is selected while imperial units are on,
    // but btnMagnetic is selected when true north is on.
    EXPECT_FALSE(views().btnImperial->isSelected());
    EXPECT_TRUE(views().btnMagnetic->isSelected());
    EXPECT_TRUE(AppManager::sharedInstance()->isMetric());
}

// The switch turns the services' network over and the choice outlives the
// launch; a network the launch found off (the services file, --offline)
// shows off and is not turned on by the store.
TEST_F(MainScreenTest, NetworkSwitchTurnsTheNetworkOverAndKeepsTheChoice)
{
    // The services hold just a pointer to this switch, so the same object is seen by the launch
    // and both relaunches.
    platform::NetworkSwitch network;
    services.network = &network;
    launch();
    EXPECT_TRUE(views().btnNetwork->isSelected());
    views().btnNetwork->tap();
    EXPECT_FALSE(network.isEnabled());
    EXPECT_FALSE(views().btnNetwork->isSelected());

    // Turned on from outside, past the button, so the stored choice is still "off" and the
    // relaunch must apply it.
    network.setEnabled(true);
    relaunch();
    EXPECT_FALSE(network.isEnabled()) << "the last choice holds";
    EXPECT_FALSE(views().btnNetwork->isSelected());
    views().btnNetwork->tap();
    EXPECT_TRUE(network.isEnabled());

    // Now the store says "on" but the launch finds the network off. It stays off, so the network
    // runs after a launch when both agree.
    network.setEnabled(false);
    relaunch();
    EXPECT_FALSE(network.isEnabled());
    EXPECT_FALSE(views().btnNetwork->isSelected());
}

// The fixture's services have no network switch unless a test adds one, and then the button and
// its label are both hidden.
TEST_F(MainScreenTest, WithoutANetworkSwitchNoneIsShown)
{
    launch();
    EXPECT_TRUE(views().btnNetwork->isHidden());
    EXPECT_TRUE(views().lblNetwork->isHidden());
}

TEST_F(MainScreenTest, SwitchingUnitsStopsTheWeatherSpin)
{
    launch();
    SpinningButton* weather = views().btnRefreshWeather;
    vc->btnRefreshWeatherTap(weather);
    // Asserted because the next line reads through the pointer.
    ASSERT_TRUE(weather->animationForKey("rotationAnimation"));
    EXPECT_EQ(weather->animationForKey("rotationAnimation")->repeatCount, 100000.0f);
    // After two seconds the button still turns, so what ends the spin below is the unit switch and
    // not the passing of time.
    loop.advance(std::chrono::seconds(2));
    EXPECT_TRUE(weather->animationForKey("rotationAnimation"));
    vc->btnImperialTap(views().btnImperial);
    EXPECT_FALSE(weather->animationForKey("rotationAnimation"));
    EXPECT_FALSE(weather->isSelected());
    // Ending the animation must also leave the button upright and no longer selected.
    EXPECT_EQ(weather->rotation(), 0);
}

TEST_F(MainScreenTest, ClocksShowLocalAndGreenwichTimeEverySecond)
{
    launch();
    EXPECT_EQ(views().lblLocalTime->text(), "13:00:00");
    EXPECT_EQ(views().lblGMTTime->text(), "12:00:00");
    EXPECT_EQ(views().lblDate->text(), "12.20.2025");
    // The clock jumps by 61 seconds while the loop runs for one. A single tick then shows
    // 13:01:01, so the labels are read from the clock and not counted up.
    now += std::chrono::seconds(61);
    loop.advance(std::chrono::seconds(1));
    EXPECT_EQ(views().lblLocalTime->text(), "13:01:01");
    EXPECT_EQ(views().weatherViewDateLabel->text(), "Sat, 20 Dec 2025 1:01 PM");
    // The date line goes by the units: 1:01 PM in imperial becomes 13:01 in metric. It follows
    // within 200 milliseconds, without waiting for a full second.
    vc->btnImperialTap(views().btnImperial);
    loop.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(views().weatherViewDateLabel->text(), "Sat, 20 Dec 2025 13:01");
}

// A screen and the frame the main view must take on it, both in points.
struct LayoutCase {
    platform::Screen screen;
    PointRect viewMain;
};

// Googletest finds this by the argument's type, so it has to stay in the type's namespace. Without
// it a failure would print the bytes of the struct.
void PrintTo(const LayoutCase& layout, std::ostream* out)
{
    *out << layout.screen.widthPoints << "x" << layout.screen.heightPoints;
}

// Joins the launched screen of the fixture with a LayoutCase, so each screen size is reported as a
// test of its own.
class MainScreenLayoutTest : public MainScreenTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(MainScreenLayoutTest, MainViewAndTabBarFollowTheScreen)
{
    // The layout is worked out at launch, so the screen has to be replaced before it.
    services.screen = GetParam().screen;
    launch();
    const MainScreenViews& v = views();
    const PointRect shown = v.viewMain->frame();
    EXPECT_EQ(shown, GetParam().viewMain) << shown.x << " " << shown.y << " " << shown.width << " " << shown.height;
    const PointRect main = v.viewMain->frame();
    const PointRect tabs = v.viewTabs->frame();
    // The tab bar ends exactly at the main view's bottom edge. The compass tab fills the room from
    // its own top down to the bar, and the lowest part of each tab reaches that tab's end.
    EXPECT_DOUBLE_EQ(tabs.y + tabs.height, main.height);
    EXPECT_DOUBLE_EQ(v.viewCompass->frame().height, main.height - tabs.height - v.viewCompass->frame().y);
    EXPECT_DOUBLE_EQ(v.secondPartOfCompassView->frame().y + v.secondPartOfCompassView->frame().height,
                     v.viewCompass->frame().height);
    EXPECT_DOUBLE_EQ(v.viewBottomMap->frame().y + v.viewBottomMap->frame().height, v.viewMapTab->frame().height);
    // Touching the screen's end is allowed, as in 20 + 548 = 568. On the 812-point screen the view
    // stops at 31 + 747 = 778, leaving 34 points free.
    EXPECT_LE(main.y + main.height, services.screen.heightPoints);
    // Every element of the compass tab lies inside the screen's width.
    for (PointView* part : {v.compassView, v.viewCompassOptions, v.secondPartOfCompassView})
        EXPECT_LE(part->frame().x + part->frame().width, services.screen.widthPoints + 1);
}

// The first screen is as wide as the design, so its numbers are unscaled; the widest is 2.4 times
// that, which turns a top of 20 into 48.
INSTANTIATE_TEST_SUITE_P(Screens, MainScreenLayoutTest,
                         ::testing::Values(LayoutCase{{320, 568, 2}, {0, 20, 320, 548}},
                                           LayoutCase{{375, 667, 2}, {0, 24, 375, 643}},
                                           LayoutCase{{375, 812, 3}, {0, 31, 375, 747}},
                                           LayoutCase{{768, 1024, 2}, {0, 48, 768, 976}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             // Test names may hold only letters, digits and underscores, and
                             // std::to_string() of a double would add a decimal point. The cast
                             // makes "320x568", and the four names must differ.
                             return std::to_string(static_cast<int>(info.param.screen.widthPoints)) + "x" +
                                    std::to_string(static_cast<int>(info.param.screen.heightPoints));
                         });

// Where the window system draws each window pixel with two of the
// device's, the window is as many pixels as the screen has points, and the
// artwork is drawn for the device's pixels, not stretched to them.
TEST_F(MainScreenTest, ARatioOfTwoPlacesPointsOnWindowPixelsAndDrawsForTheDevice)
{
    services.screen = {360, 720, 2, 2};
    launch();
    // At 360 by 720 points the window has 360 by 720 pixels, while the background is drawn at
    // twice that in both directions, 720 by 1440.
    EXPECT_EQ(views().root->size(), QSize(360, 720));
    EXPECT_EQ(views().bgMain->image().size(), QSize(720, 1440));
    EXPECT_EQ(views().btnCompass->image(PointButton::State::Normal).width(), 2 * views().btnCompass->width());
}

TEST_F(MainScreenTest, TallScreenMovesTheMapDownAndCentresItsOptions)
{
    services.screen = {375, 812, 1};
    launch();
    // The scale is 1.171875, so 84 points become 98.4375 and are rounded up to 99. The gap of 12
    // becomes 14.0625 without rounding, which puts the map at 113.0625.
    const double s = 375.0 / 320;
    const MainScreenViews& v = views();
    EXPECT_DOUBLE_EQ(v.viewMap->frame().y, std::ceil(84 * s) + 12 * s);
    const double top = v.viewTopMap->frame().height;
    // The room left under the top part, less the options' own height, is split evenly above and
    // below them.
    EXPECT_DOUBLE_EQ(v.viewOptionsMap->frame().y,
                     top + (v.viewMapTab->frame().height - top - v.viewOptionsMap->frame().height) / 2);
}

// Scaling once gives 18.75 points; a second pass over the same label would give about 21.97 and
// fail here.
TEST_F(MainScreenTest, FontsAreScaledOnceAtLoad)
{
    launch();
    // Designed at 16 points for 320; a 375-point screen scales by 375/320.
    EXPECT_DOUBLE_EQ(views().lblLocalTime->viewFont().pointSize, 16 * 375.0 / 320);
    EXPECT_EQ(views().lblLocalTime->viewFont().name, "Arial-BoldMT");
}

}  // namespace

// The torch follows the button; without a flash only the button changes.
TEST_F(MainScreenTest, TorchButtonSwitchesTheTorchWhereThereIsOne)
{
    using platform::TorchMode;
    // The fake is set before relaunch(), so the screen is built anew with or without a flash. The
    // recorded modes are cleared to keep the first pass out of the second.
    for (const bool flash : {true, false}) {
        SCOPED_TRACE(flash);
        fakes.torchHasFlash = flash;
        fakes.torchModes.clear();
        relaunch();
        views().btnFlash->tap();
        EXPECT_TRUE(views().btnFlash->isSelected());
        views().btnFlash->tap();
        EXPECT_FALSE(views().btnFlash->isSelected());
        // Without a flash the expected list is empty: the button still changes, but no mode may
        // reach the torch.
        const std::vector<TorchMode> expected =
            flash ? std::vector{TorchMode::On, TorchMode::Off} : std::vector<TorchMode>{};
        EXPECT_EQ(fakes.torchModes, expected);
    }
}
