/*
 * Drives the whole camera screen: fixes, headings, accelerometer samples, frames and taps go in,
 * and label texts, thumbnails, galleries and dialogs are checked. Two kinds of time are moved by
 * hand: now is the clock that the time text and the address lookup read, while loop.advance runs
 * the timers that write the labels and ages a fix. Notation settings live in the shared
 * AppManager, so the tests that change them put them back. The layout and width tests rebuild the
 * screen and the controller scope for each screen size.
 */
#include "CameraScreenFixture.h"
#include "settings/AppManager.h"
#include "tests/camera/CameraTestFrames.h"
#include "tests/ui/main/RecordingDesktop.h"
#include "ui/kit/FontResolver.h"
#include "ui/main/NavigationController.h"
#include "ui/main/ShareDialog.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using namespace std::chrono_literals;

TEST_F(CameraScreenTest, TheCameraCommandMakesTheScreenOnceAndBackTurnsTheTorchOff)
{
    NavigationController navigation(std::make_unique<ViewController>(services));
    ViewController& main = *navigation.topViewController();
    int made = 0;
    std::vector<bool> idleTimer;
    // Counts the screens made and records each idle-timer change, so that reuse and the on/off
    // pairs can be checked at the end.
    main.setCameraScreenMaker([&] {
        ++made;
        auto cameraScreen = makeScreen();
        cameraScreen->setIdleTimerAction([&](bool disabled) { idleTimer.push_back(disabled); });
        return cameraScreen;
    });

    main.views().btnCamera->tap();
    CameraViewController* first = navigation.pushedViewController();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, main.cameraController());
    EXPECT_TRUE(first->isIdleTimerDisabled());
    EXPECT_FALSE(main.view()->isVisibleTo(navigation.view()));

    // The flash is switched on first so that leaving has a torch to turn off. The screen outlives
    // the tap on Back, because main keeps it for the next visit, so first may still be read.
    first->cameraController()->switchFlash();
    first->views().btnBack->tap();
    EXPECT_EQ(navigation.pushedViewController(), nullptr);
    EXPECT_FALSE(first->cameraController()->isFlashOn());
    EXPECT_EQ(torch->torchMode(), platform::TorchMode::Off);
    EXPECT_FALSE(first->isIdleTimerDisabled());
    EXPECT_TRUE(main.view()->isVisibleTo(navigation.view()));

    main.views().btnCamera->tap();
    EXPECT_EQ(navigation.pushedViewController(), first) << "the same screen again";
    EXPECT_EQ(made, 1);
    first->views().btnBack->tap();
    EXPECT_EQ(idleTimer, (std::vector<bool>{true, false, true, false})) << "the display stays on while shown";
}

TEST_F(CameraScreenTest, LoadStartsAHubOfItsOwnAndThePreviewShowsTheCamerasFrames)
{
    CameraViewController& vc = open();
    // The order matters below: index 0 is the source that updates locations and delivers the
    // screen's headings.
    ASSERT_EQ(sources.size(), 2u) << "the location managers of the screen's provider and weather client";
    EXPECT_TRUE(sources[0]->updatingLocation);
    EXPECT_EQ(vc.views().controls->modsAlpha(), 0) << "the night-vision panel starts out of sight";
    // The two headings differ by 2 degrees, so the text shows which one was chosen, while the
    // stored record keeps magnetic 90 both times.
    for (const bool trueNorth : {false, true}) {
        AppManager::sharedInstance()->setIsTrueNorth(trueNorth);
        sources[0]->deliverHeading({.magneticHeading = 90, .trueHeading = 92});
        EXPECT_EQ(vc.coreBase()->cInfo()->magneticHeading(), 90) << "the screen listens to its own hub";
        EXPECT_EQ(cordLine(), trueNorth ? "  92\u00B0 E" : "  90\u00B0 E");
    }

    camera->push(cameratest::uniformFrame(4, 4, {40, 50, 60, 255}));
    loop.runPending();
    ASSERT_NE(vc.views().baseView->shownFrame(), nullptr);
    EXPECT_EQ(vc.views().baseView->shownFrame()->width, 4);
}

TEST_F(CameraScreenTest, UnusableFixesAreStoredButChangeNoTextExceptTheAccuracy)
{
    CameraViewController& vc = open();
    struct Case {
        double latitude, longitude, speed;
    };
    // Each case spoils one value with -1. The record is kept by pointer all the same, so the hub's
    // pointer must equal the fixture's.
    for (const Case& c : {Case{47.1, 8.2, -1}, Case{-1, 8.2, 1}, Case{47.1, -1, 1}}) {
        fix(c.latitude, c.longitude, c.speed);
        EXPECT_EQ(vc.coreBase()->lInfo(), fixes.back().get()) << "stored";
    }
    // A heading rebuilds the whole line; had one of the fixes been taken, its position would stand
    // before the 10 degrees.
    heading(10);
    EXPECT_EQ(cordLine(), "  10\u00B0 N") << "only the heading";
    EXPECT_TRUE(geocodes.sent.empty());

    vc.updateAccuracyInfoReceived(2);
    loop.advance(1s);
    EXPECT_TRUE(vc.views().lblTimeDateInfo->text().endsWith("  no fix")) << "nothing measured yet";

    // The good fix brings 420 m, shown as 1378 Ft, and an accuracy of 5 m. The ignored one leaves
    // that altitude alone, and the separate accuracy of 2 m, 6.56 Ft, replaces the 5 and shows as
    // 6.6.
    fix(47.1, 8.2);
    fix(-1, 8.2);
    vc.updateAccuracyInfoReceived(2);
    loop.advance(1s);
    EXPECT_TRUE(vc.views().lblTimeDateInfo->text().endsWith("  Accur +/-6.6 Ft  ALT 1378 Ft"))
        << "the accuracy follows the ignored fix";
}

// Fixes rebuild the line as headings do: without a compass it is the
// position and the course alone.
TEST_F(CameraScreenTest, TheCoordinateLineFollowsFixesAndHeadingsAndLeavesOutALostHeading)
{
    CameraViewController& vc = open();
    AppManager::sharedInstance()->setCordType(1);
    fix(47.5, 8.25, 2, 271.6);
    const QString position = "47.500000\u00B0  8.250000\u00B0";
    const QString course = "  COURSE 272 \u030A GPS";
    EXPECT_EQ(cordLine(), position + course);
    EXPECT_EQ(vc.views().compassView->rangeDegrees(), 0) << "no strip without a heading";

    heading(100.7);
    const QString line = position + "  101\u00B0 E" + course;
    EXPECT_EQ(cordLine(), line);
    EXPECT_EQ(vc.views().photo.lblCordInfoPhoto->text(), line);
    EXPECT_EQ(vc.views().photoLand.lblCordInfoPhotoLand->text(), line);
    EXPECT_FLOAT_EQ(vc.views().compassView->degrees(), 100.7f);

    // A new position must not drop the heading already held: 101 comes from the 100.7 sent before.
    fix(46, 7, 2, 271.6);
    EXPECT_EQ(cordLine(), "46.000000\u00B0  7.000000\u00B0  101\u00B0 E" + course);

    // Losing the heading clears the hub's record and rewrites all three lines at once, without
    // waiting for a new fix.
    screen->coreBase()->locationProvider()->headingLost();
    EXPECT_EQ(vc.coreBase()->cInfo(), nullptr);
    EXPECT_EQ(vc.views().compassView->rangeDegrees(), 0);
    for (const PointLabel* label :
         {vc.views().lblCordInfo, vc.views().photo.lblCordInfoPhoto, vc.views().photoLand.lblCordInfoPhotoLand})
        EXPECT_EQ(label->text(), "46.000000\u00B0  7.000000\u00B0" + course);
    AppManager::sharedInstance()->setCordType(0);
}

// The choice shows with the night-vision panel; a tap stores it at once and
// writes the shown fix on the chosen grid into the line and both stamps.
TEST_F(CameraScreenTest, TheNotationsChoiceRewritesTheLineAndTheStampsAndIsStored)
{
    CameraViewController& vc = open();
    AppManager& settings = *AppManager::sharedInstance();
    settings.setCordType(1);
    NightVisionControlsView& c = *vc.views().controls;
    EXPECT_FALSE(c.viewGrid().isVisibleTo(vc.view()));
    EXPECT_TRUE(c.btnLatLon().isSelected());
    // The second on the loop gives the panel time to come in before the choice is checked for
    // visibility.
    c.btnColorCamera().tap();
    loop.advance(1s);
    EXPECT_TRUE(c.viewGrid().isVisibleTo(vc.view()));

    fix(33.3, 44.4, 2, 271.6);
    heading(100.7);
    const QString rest = "  101\u00B0 E  COURSE 272 \u030A GPS";
    struct Case {
        PointButton* button;
        GridNotation notation;
        QString position;
    };
    // One fix in three forms. Longitude 44.4 lies in zone 38, which is (44.4 + 180) / 6 + 1 cut to
    // a whole number. UTM rounds the easting to 444141 and MGRS cuts it, hence 44140 inside square
    // MB. The last case returns to the decimal degrees of cord type 1.
    const Case cases[] = {
        {&c.btnUtm(), GridNotation::Utm, "UTM 38S 444141 3684706"},
        {&c.btnMgrs(), GridNotation::Mgrs, "MGRS 38S MB 44140 84706"},
        {&c.btnLatLon(), GridNotation::AsCordType, "33.300000\u00B0  44.400000\u00B0"},
    };
    for (const Case& shown : cases) {
        SCOPED_TRACE(shown.position.toStdString());
        shown.button->tap();
        EXPECT_EQ(settings.gridNotation(), shown.notation);
        EXPECT_EQ(platform::DefaultsStore::standardUserDefaults()->integerForKey("gridNotation"),
                  static_cast<int64_t>(shown.notation))
            << "stored at once";
        for (const PointLabel* label :
             {vc.views().lblCordInfo, vc.views().photo.lblCordInfoPhoto, vc.views().photoLand.lblCordInfoPhotoLand})
            EXPECT_EQ(label->text(), shown.position + rest);
        // The three buttons exclude each other: after a tap just the one of the stored notation is
        // selected.
        for (const Case& other : cases)
            EXPECT_EQ(other.button->isSelected(), other.notation == shown.notation);
    }

    // 84.5 north lies past the 84 degrees where UTM ends, so the same choice gives polar
    // coordinates, counted from 2000000 at the pole.
    c.btnUtm().tap();
    fix(84.5, 10, 2, 271.6);
    EXPECT_EQ(cordLine(), "UPS Z 2106113 1398202" + rest) << "the next fix on the grid too";
    settings.setGridNotation(GridNotation::AsCordType);
    settings.setCordType(0);
}

TEST_F(CameraScreenTest, AnAddressHoldsForTwoMinutesAfterASuccessAndFailuresAskAgain)
{
    CameraViewController& vc = open();
    // Neither request is answered yet, so the second fix asks again although its position is the
    // same.
    fix(47.1, 8.2);
    fix(47.1, 8.2);
    ASSERT_EQ(geocodes.sent.size(), 2u) << "until a success every fix asks";
    // Answered in reverse: the first request finishes last and its address wins, so arrival counts
    // and not the order of asking.
    geocodes.answer(1, {"Bahnhofstrasse 1", "8001 Zurich"});
    geocodes.answer(0, {"Paradeplatz", "8001 Zurich"});
    EXPECT_EQ(vc.readouts()->address(), "Paradeplatz, 8001 Zurich") << "the answer that came last";

    now += 10s;
    fix(47.2, 8.3);
    EXPECT_EQ(geocodes.sent.size(), 2u) << "10 s after a success";
    // 10 + 111 = 121 s since the last success, just past the limit of 120. Only now moves here;
    // the decision is made when the fix arrives, without a timer.
    now += 111s;
    fix(47.2, 8.3);
    ASSERT_EQ(geocodes.sent.size(), 3u) << "121 s after it";
    EXPECT_DOUBLE_EQ(geocodes.sent[2].latitude, 47.2);

    geocodes.sent[2].completion({}, platform::GeocodeError{platform::kGeocodeErrorNetwork, "down"});
    EXPECT_EQ(vc.readouts()->address(), "Sorry no results found");
    // The last success is 122 s old by now. Had the failure started a new wait, this fix would
    // send nothing.
    now += 1s;
    fix(47.2, 8.3);
    EXPECT_EQ(geocodes.sent.size(), 4u) << "a failure does not reset the two minutes";
    // The presenter holds the address at once; the label gets it with the clock's next tick.
    loop.advance(1s);
    EXPECT_EQ(vc.views().lblAddress->text(), "Sorry no results found");
}

// What is still out when the screen goes (the geocoder's clean-up, a still
// on its way to the loop) comes to nothing.
TEST_F(CameraScreenTest, WorkStillOutWhenTheScreenGoesIsDropped)
{
    open();
    fix(47.1, 8.2);
    geocodes.answer(0, {"Paradeplatz"});
    // The tap asks for a still and the pushed frame supplies it, but the loop does not run until
    // the controller and the screen are gone. Callbacks left in it must then neither touch them
    // nor add a capture to the cache, which is still alive.
    screen->views().controls->captureButton().tap();
    camera->push(cameratest::uniformFrame(8, 8, {200, 40, 40, 255}));
    cameraScope.reset();
    screen.reset();
    loop.runPending();
    EXPECT_TRUE(assets->allAssetPathsCache().empty());
}

TEST_F(CameraScreenTest, DeviceOrientationsTurnTheHeadingsAndOnlyHoldsChooseTheStamp)
{
    CameraViewController& vc = open();
    ASSERT_NE(accelerometer, nullptr);
    struct Case {
        platform::Acceleration gravity;
        int32_t headingOrientation;
        int64_t recorded;
        float angle;
    };
    // The order of the rows counts. Gravity along -x gives 3 and along x gives 4, each with its
    // stamp angle; 2, 5 and 6 turn the headings but leave the recorded hold of the row before. In
    // the last row no axis is strong enough, so the heading orientation stays at 1 too.
    const Case cases[] = {
        {{-1, 0, 0}, 3, 3, 90}, {{0, 1, 0}, 2, 3, 90}, {{0, 0, -1}, 5, 3, 90},     {{1, 0, 0}, 4, 4, -90},
        {{0, 0, 1}, 6, 4, -90}, {{0, -1, 0}, 1, 1, 0}, {{0.2, 0.1, 0.1}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        accelerometer->sample = c.gravity;
        // The new sample is read on a timer, so the loop has to move before the checks.
        loop.advance(1s);
        EXPECT_EQ(sources[0]->headingOrientation, c.headingOrientation) << c.gravity.x << c.gravity.y << c.gravity.z;
        EXPECT_EQ(vc.recordedOrientation().screenOriantation, c.recorded);
        EXPECT_EQ(vc.recordedOrientation().lastRotateAngle, c.angle);
    }
}

TEST_F(CameraScreenTest, TheClockWritesThePortraitOrTheLandscapeLabels)
{
    CameraViewController& vc = open();
    fix(47.1, 8.2);
    geocodes.answer(0, {"Paradeplatz"});
    // Both must move: now changes the time to be written, and the loop fires the tick that writes
    // it.
    now += 1s;
    loop.advance(1s);
    const CameraScreenViews& v = vc.views();
    EXPECT_EQ(vc.readouts()->date(), "12.20.2025");
    EXPECT_EQ(v.lblAddress->text(), "Paradeplatz");
    EXPECT_EQ(v.photo.lblAddressPhoto->text(), "Paradeplatz");
    EXPECT_EQ(v.lblTimeDateInfo->text(), "12.20.2025  13:00:01  Accur +/-16.4 Ft  ALT 1378 Ft");
    EXPECT_EQ(v.photo.lblTimeDateInfoPhoto->text(), v.lblTimeDateInfo->text());

    // 3 is a landscape hold. From the next tick the screen's address line carries date and time as
    // well, and the landscape stamp is filled; the portrait label stops at 13:00:01.
    vc.orientationChanged(3);
    now += 1s;
    loop.advance(1s);
    EXPECT_EQ(v.lblAddress->text(), "Paradeplatz  12.20.2025  13:00:02");
    EXPECT_EQ(v.photoLand.lblAddressPhotoLand->text(), "Paradeplatz");
    EXPECT_EQ(v.photoLand.lblTimeDateInfoPhotoLand->text(), "12.20.2025  13:00:02");
    EXPECT_EQ(v.photoLand.lblAltLand->text(), "  Accur +/-16.4 Ft  ALT 1378 Ft");
    EXPECT_EQ(v.lblTimeDateInfo->text(), "12.20.2025  13:00:01  Accur +/-16.4 Ft  ALT 1378 Ft") << "kept";
}

TEST_F(CameraScreenTest, LayoutForTheScreenAndTheTurnedLandscapeStamp)
{
    struct Case {
        double height;
        double mainY, mainHeight;
    };
    // The taller screen leaves 31 points above the main view and 812 - 31 - 747 = 34 below it; the
    // shorter one is filled from top to bottom.
    for (const Case& c : {Case{667, 0, 667}, Case{812, 31, 747}}) {
        services.screen = {375, c.height, 1};
        shared.emplace(services);
        CameraViewController& vc = open();
        const CameraScreenViews& v = vc.views();
        // The thumbnail is 50 wide on a screen of 320 points; at 375 the factor is 1.171875 and
        // the width 58.59375.
        const double k = 375.0 / 320;
        EXPECT_EQ(vc.screenHeight(), c.mainHeight);
        EXPECT_EQ(v.viewMain->frame().y, c.mainY);
        EXPECT_EQ(v.viewMain->frame().height, c.mainHeight);
        EXPECT_EQ(v.baseView->frame().height, c.mainHeight);
        const PointRect controls = v.controls->frame();
        EXPECT_EQ(controls.y, v.viewTop->frame().y + v.viewTop->frame().height) << "below the read-out";
        EXPECT_NEAR(controls.y + controls.height, c.mainHeight, 1e-9) << "down to the picture's bottom";
        const PointRect bar = v.controls->viewBottom().frame();
        EXPECT_NEAR(bar.y + bar.height, controls.height, 1e-9);
        const PointRect thumbnail = v.previewImageView->frame();
        EXPECT_LT(thumbnail.x + thumbnail.width, v.controls->btnColorCamera().frame().x) << "beside the panel button";
        EXPECT_EQ(thumbnail.width, 50 * k);
        const PointRect band = v.photo.viewPhotoBottom->frame();
        EXPECT_NEAR(band.y + band.height, v.photo.viewPhoto->frame().height, c.height == 812 ? 0 : 1);

        // The view covers the same upright area as the main view, but its bounds are turned: 667
        // wide and 375 high on the shorter screen, with a quarter turn to bring them upright.
        const QuarterTurnedView& land = *v.photoLand.viewPhotoLand;
        EXPECT_EQ(land.frame(), (PointRect{0, 0, 375, c.mainHeight}));
        EXPECT_EQ(land.boundsWidth(), c.mainHeight);
        EXPECT_EQ(land.boundsHeight(), 375);
        EXPECT_DOUBLE_EQ(land.rotation(), M_PI / 2);
        EXPECT_TRUE(land.isHidden());
        EXPECT_EQ(vc.isStatusBarHidden(), c.height != 812);
        // The next size starts from a new screen and a new controller; the order of the resets is
        // that of the fixture's TearDown.
        cameraScope.reset();
        screen.reset();
        cameraScope.emplace([this] { return std::make_unique<CameraController>(services, *assets, alerts); });
    }
}

// The laid-out width of `label`'s line, by the metrics of the font each
// character is drawn in: its run's, or else the label's.
double lineWidth(const PointLabel& label)
{
    const AttributedText& text = label.attributedText();
    const auto fontAt = [&](int index) { return text.attributesAt(index).font.value_or(label.viewFont()); };
    double width = 0;
    // Walks runs of equal font: end moves on while the font stays the same, and the next run
    // starts there. A COURSE text is thus measured in its three parts. An empty text skips the
    // loop and is 0 wide.
    for (int start = 0, end = 0; start < text.length(); start = end) {
        for (end = start + 1; end < text.length() && fontAt(end) == fontAt(start);)
            ++end;
        // The label is passed as the paint device, so the advances are those of its own
        // resolution.
        const QFontMetricsF metrics(FontResolver::resolve(fontAt(start), label), &label);
        width += metrics.horizontalAdvance(text.text().mid(start, end - start));
    }
    return width;
}

testing::AssertionResult fitsIn(double width, double room, const std::string& what)
{
    // Shaping may join glyphs a little closer than their advances add up.
    if (width <= room + 0.5)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << what << " is " << width << " points wide in " << room;
}

testing::AssertionResult fits(const PointLabel& label)
{
    return fitsIn(lineWidth(label), label.bounds().width(), label.text().toStdString());
}

// The longest read-outs: a fix 59 minutes old, +/-9999.9 Ft, 29029 Ft and
// -1400 Ft, in every notation and on either grid, on screen and in both stamps, at every size
// and hold; the landscape stamp's date and measures share one row.
TEST_F(CameraScreenTest, NoReadoutLineIsCutAtAnySizeOrHold)
{
    using namespace platform;
    // Each screen's clock ticks through the hour once: the second fix is
    // younger. Every case below takes a second more.
    // Near the south pole, on the polar grid and in UTM's last zone.
    struct Fix {
        double latitude, longitude;
        double altitude;
        std::chrono::seconds age;
        const char* shown;
    };
    // In feet 8848.04 m come out as 29029 and -426.72 m as -1400; the accuracy of 3047.9695 m set
    // below gives 9999.9.
    const Fix longest[] = {{-89.999999, -179.999999, 8848.04, std::chrono::minutes(59),
                            "  fix 59 min old  Accur +/-9999.9 Ft  ALT 29029 Ft"},
                           {-79.999999, 179.999999, -426.72, std::chrono::minutes(9),
                            "  fix 9 min old  Accur +/-9999.9 Ft  ALT -1400 Ft"}};
    struct Notation {
        int32_t cordType;
        GridNotation grid;
    };
    // With a grid chosen the cord type does not show, so it stays 0 there.
    const Notation notations[] = {{0, GridNotation::AsCordType},
                                  {1, GridNotation::AsCordType},
                                  {2, GridNotation::AsCordType},
                                  {0, GridNotation::Utm},
                                  {0, GridNotation::Mgrs}};
    for (const QSizeF size :
         {QSizeF(320, 568), QSizeF(375, 667), QSizeF(375, 812), QSizeF(414, 736), QSizeF(768, 1024)}) {
        services.screen = {size.width(), size.height(), 2};
        shared.emplace(services);
        CameraViewController& vc = open();
        const CameraScreenViews& v = vc.views();
        for (const Fix& fix : longest) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " " << fix.shown);
            auto info = std::make_unique<LocationInfo>();
            info->setLatitude(fix.latitude);
            info->setLongitude(fix.longitude);
            info->setAltitude(fix.altitude);
            info->setSpeed(1);
            info->setCourse(359);
            info->setHorizontalAccuracy(3047.9695);
            fixes.push_back(std::move(info));
            vc.updatedLocationInfoReceived(fixes.back().get());
            geocodes.answer(geocodes.sent.size() - 1, {"Bahnhofstrasse 1", "8001 Z\u00FCrich", "Switzerland"});
            // One second short, because each case below advances one more: the ten cases, two
            // holds by five notations, run from 59:00 to 59:09 for the first fix and so all show
            // the same age.
            loop.advance(fix.age - 1s);
            for (const int32_t hold : {kOrientationPortrait, kOrientationLandscapeLeft})
                for (const Notation& notation : notations) {
                    SCOPED_TRACE(testing::Message() << "hold " << hold << " notation " << notation.cordType << "/"
                                                    << static_cast<int>(notation.grid));
                    // Settings and hold go in before the heading, which rebuilds the line in the
                    // new notation; the tick after it writes the other labels.
                    AppManager::sharedInstance()->setCordType(notation.cordType);
                    AppManager::sharedInstance()->setGridNotation(notation.grid);
                    vc.orientationChanged(hold);
                    vc.viewWillAppear();
                    heading(333);
                    loop.advance(1s);
                    for (const PointLabel* label : {v.lblCordInfo, v.lblAddress, v.photoLand.lblCordInfoPhotoLand})
                        EXPECT_TRUE(fits(*label));
                    // The clock writes just the labels of the current hold, so the others would be
                    // measured with old text.
                    if (hold == kOrientationPortrait) {
                        EXPECT_TRUE(v.photo.lblTimeDateInfoPhoto->text().endsWith(fix.shown));
                        for (const PointLabel* label : {v.lblTimeDateInfo, v.photo.lblCordInfoPhoto,
                                                        v.photo.lblAddressPhoto, v.photo.lblTimeDateInfoPhoto})
                            EXPECT_TRUE(fits(*label));
                    } else {
                        const PointLabel& date = *v.photoLand.lblTimeDateInfoPhotoLand;
                        const PointLabel& measures = *v.photoLand.lblAltLand;
                        EXPECT_TRUE(fits(*v.photoLand.lblAddressPhotoLand));
                        // Date and measures stand side by side, so it is their sum that has to
                        // fit, against the width of the date's label.
                        EXPECT_TRUE(fitsIn(lineWidth(date) + lineWidth(measures), date.bounds().width(),
                                           (date.text() + measures.text()).toStdString()));
                    }
                }
        }
        AppManager::sharedInstance()->setCordType(0);
        AppManager::sharedInstance()->setGridNotation(GridNotation::AsCordType);
        cameraScope.reset();
        screen.reset();
        cameraScope.emplace([this] { return std::make_unique<CameraController>(services, *assets, alerts); });
    }
}

TEST_F(CameraScreenTest, TheDemoMarkerShowsWhileTheReadingsAreMadeUp)
{
    bool standIn = true;
    // Captured by reference, so a change to standIn shows at the next call; the fix sent after
    // each change makes the screen look again.
    services.locationStatus = [&] {
        return platform::LocationStatus{"demo", platform::LocationStatus::State::Fix, standIn};
    };
    CameraViewController& vc = open();
    EXPECT_TRUE(vc.views().lblDemo->isVisibleTo(vc.view()));
    standIn = false;
    fix(47.1, 8.2);
    EXPECT_FALSE(vc.views().lblDemo->isVisibleTo(vc.view()));
    // The location counts as real from here on, so this flag alone has to bring the marker back,
    // and after it the compass's alone.
    services.cameraStandIn = true;  // a real position, a made-up picture
    fix(47.1, 8.2);
    EXPECT_TRUE(vc.views().lblDemo->isVisibleTo(vc.view()));
    services.cameraStandIn = false;
    platform::CompassStatus compass;
    compass.standIn = true;  // made-up headings
    services.compass = &compass;
    fix(47.1, 8.2);
    EXPECT_TRUE(vc.views().lblDemo->isVisibleTo(vc.view()));
}

TEST_F(CameraScreenTest, TheThumbnailIsTheNewestCaptureAndOpensTheGallery)
{
    CameraViewController& vc = open();
    const CameraScreenViews& v = vc.views();
    EXPECT_FALSE(v.previewImageView->hasImage()) << "an empty library";
    // With nothing captured there is no single picture to open at, so the tap leads to the
    // overview.
    v.previewImageView->tap();
    ASSERT_NE(vc.presentedGallery(), nullptr);
    EXPECT_EQ(vc.presentedGallery()->mode(), GalleryViewer::Mode::Overview);
    EXPECT_FALSE(vc.isStatusBarHidden());
    vc.presentedGallery()->close();
    EXPECT_EQ(vc.presentedGallery(), nullptr);

    std::filesystem::create_directories(home / "library");
    const std::string photo = (home / "library" / "Photo.jpg").string();
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(photo), "JPEG"));
    // The cache entry is the photo's own path; its small picture lies beside it under the same
    // name plus .thumb.
    ASSERT_TRUE(picture.save(QString::fromStdString(photo + ".thumb"), "JPEG"));
    assets->addPathToAssetPaths(photo);
    // The button picks up the new entry when the screen appears again.
    vc.viewWillAppear();
    EXPECT_TRUE(v.previewImageView->hasImage());
    v.previewImageView->tap();
    ASSERT_NE(vc.presentedGallery(), nullptr);
    EXPECT_EQ(vc.presentedGallery()->mode(), GalleryViewer::Mode::Single) << "on the last capture";
    vc.presentedGallery()->close();
}

// After a restart the cache holds the folder's listing, which comes in no
// order: the button shows the newest capture by its name, and a name that
// is not valid UTF-8 is no reason to show nothing.
TEST_F(CameraScreenTest, AfterARestartTheThumbnailIsTheNewestCaptureWhateverItsName)
{
    const std::filesystem::path library = home / "library";
    std::filesystem::create_directories(library);
    // Encodes the picture in memory and writes it under the raw bytes of the name, which a QString
    // path could not carry when they are not valid UTF-8. The data is a JPEG whatever the
    // extension, so the .m4v needs no video.
    const auto put = [&](const std::string& name, Qt::GlobalColor colour) {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(colour);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG");
        for (const std::string& file : {name, name + ".thumb"})
            std::ofstream(library / file, std::ios::binary).write(jpeg.constData(), jpeg.size());
        return (library / name).string();
    };
    struct Case {
        std::vector<std::pair<std::string, Qt::GlobalColor>> listed;
    };
    // Red marks the capture that has to win and blue the others. In the first case the newest,
    // 1700000009, is a video in the middle of the listing; in the last it lies in a folder whose
    // name is not UTF-8.
    const Case cases[] = {
        {{{"1700000001.000000.jpeg", Qt::blue},
          {"1700000009.000000.m4v", Qt::red},
          {"1700000005.000000.jpeg", Qt::blue}}},
        {{{"caf\xe9.jpeg", Qt::red}}},
        {{{"1700000001.000000.jpeg", Qt::blue}, {"\xff\xfe/1700000002.000000.jpeg", Qt::red}}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(library);
        std::filesystem::create_directories(library / "\xff\xfe");
        AssetCache::Listing listing;
        for (const auto& [name, colour] : c.listed)
            listing.paths.push_back(put(name, colour));
        assets->fill(std::move(listing));
        CameraViewController& vc = open();
        const QImage shown = vc.views().previewImageView->image(PointButton::State::Normal).toImage();
        ASSERT_FALSE(shown.isNull()) << c.listed.back().first;
        // JPEG is lossy, so the centre is tested against limits and not for an exact red.
        const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        EXPECT_GT(centre.red(), 200) << c.listed.back().first;
        EXPECT_LT(centre.blue(), 60) << c.listed.back().first;
    }
}

TEST_F(CameraScreenTest, TheGallerysShareOpensTheMainScreensDialogOnTheShownFile)
{
    NavigationController navigation(std::make_unique<ViewController>(services));
    ViewController& main = *navigation.topViewController();
    RecordingDesktop desktop;
    main.setShareDesktop(desktop);
    main.setCameraScreenMaker([&] { return makeScreen(); });
    std::filesystem::create_directories(home / "library");
    const std::string photo = (home / "library" / "Photo.jpeg").string();
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(photo), "JPEG"));
    ASSERT_TRUE(picture.save(QString::fromStdString(photo + ".thumb"), "JPEG"));
    assets->addPathToAssetPaths(photo);

    main.views().btnCamera->tap();
    // This local hides the fixture's fake camera of the same name for the rest of the test.
    CameraViewController& camera = *main.cameraController();
    camera.views().previewImageView->tap();
    ASSERT_NE(camera.presentedGallery(), nullptr);
    camera.presentedGallery()->share();
    ShareDialog* dialog = main.presentedShareDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->file(), std::filesystem::path(photo));
    EXPECT_EQ(dialog->parentWidget(), camera.view()) << "over the camera screen";
    dialog->sendMail();
    // The list must hold exactly one mail, with the photo itself and not its .thumb.
    EXPECT_EQ(desktop.mails, (std::vector<std::pair<QString, std::filesystem::path>>{{"", photo}}));
    camera.presentedGallery()->close();
}

}  // namespace
