/*
 * Plays the night-vision controls against a real camera controller whose camera, torch, alerts and
 * preview are fakes. Presses reach the presenter directly, through the view's buttons or as
 * touches; it changes the controller and the view, and the tests compare both. Time passes only as
 * a test runs the manual loop, so the steps of a held button and the fade of the panel come at
 * known milliseconds. Each test builds its own Rig, whose services are filled in before the
 * controller is made from them.
 */
#include "camera/CameraController.h"
#include "media/AssetCache.h"
#include "platform/SharedServices.h"
#include "tests/camera/CameraControllerFakes.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestServices.h"
#include "tests/support/TouchScreen.h"
#include "ui/camera/NightVisionControls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTouchEvent>

#include <filesystem>
#include <vector>

using namespace cameratest;
using namespace std::chrono_literals;

namespace {

// Fake devices behind the services, set up before the controller is made.
struct Devices {
    explicit Devices(bool flash)
    {
        test.services.folders.documents = folder.path() / "documents";
        test.services.folders.album = folder.path() / "album";
        test.services.cameraSources = [this](CapturePreset preset, CameraPosition position) {
            auto made = std::make_unique<FakeCamera>(test.loop, preset, position);
            // The caller of the factory owns the camera; this pointer follows the last one made.
            camera = made.get();
            return made;
        };
        test.services.torches = [flash] { return std::make_unique<FakeTorch>(flash); };
        // Hands back a null source, so these tests run without sound input.
        test.services.audioSources = [] { return std::unique_ptr<platform::AudioSource>(); };
    }

    testsupport::TemporaryDirectory folder;
    testsupport::TestServices test;
    // Declared after the services it shares, so the scope ends before they are destroyed.
    platform::SharedServicesScope shared{test.services};
    FakeCamera* camera = nullptr;
};

// The controls over a real camera controller on the manual loop, laid out
// on a 320-point-wide screen.
struct Rig : Devices {
    // The Devices base is complete before any member of Rig is built, which is how the folders and
    // factories are in place when the controller takes the services.
    explicit Rig(bool flash = true) : Devices(flash)
    {
        controller.initializeCamera(preview);
        view.setFrame({0, 0, 320, 480});
    }

    platform::ManualRunLoop& loop() { return test.loop; }
    QString ampLabel() { return view.lblAmpProgress().text(); }
    QString zoomLabel() { return view.lblZoomProgress().text(); }
    void hold(PointButton& button, platform::RunLoop::Duration howLong)
    {
        // The first step comes with the touch itself and the next ones every 100 ms, so a hold of
        // 50 ms makes one step and a hold of 150 ms makes two.
        presenter.btnsTouchDown(button);
        loop().advance(howLong);
        presenter.btnsTouchUp();
        // Lets the tick still pending after the release run out; otherwise the next hold could
        // wake it and step twice as often.
        loop().advance(1s);
    }
    std::vector<bool> modesSelected()
    {
        // Listed in the order of the mode numbers: Norm 0, High 1, Max 2.
        return {view.btnNorm().isSelected(), view.btnHigh().isSelected(), view.btnMax().isSelected()};
    }

    AssetCache assets;
    FakeAlerts alerts;
    FakePreview preview;
    CameraController controller{test.services, assets, alerts};
    NightVisionControlsView view;
    // Comes last because it works on the view, the controller and the loop, which have to outlive
    // it.
    NightVisionControls presenter{view, controller, test.loop};
};

TEST(NightVisionControls, HoldingAmplificationUpClimbsByAGrowingStepToTheTop)
{
    Rig rig;
    // Exposure runs from -2 to 5, a span of 7, so 0 stands at 2 / 7 = 28.6 percent.
    rig.presenter.exposureTo(0);
    EXPECT_EQ(rig.ampLabel(), "28.6%");
    // Each step is 0.1 larger than the one before: 0.1, then + 0.2 = 0.3, then + 0.3 = 0.6. From
    // 4.5 the tenth step of 1.0 would give 5.5 and is held at 5.
    const std::vector<double> gains{0.1, 0.3, 0.6, 1.0, 1.5, 2.1, 2.8, 3.6, 4.5, 5, 5, 5};
    rig.presenter.btnsTouchDown(rig.view.btnAmpUp());
    for (size_t i = 0; i < gains.size(); ++i) {
        // Checked before the loop advances, so round 0 sees the step made by the touch alone.
        EXPECT_NEAR(rig.presenter.currentExp(), gains[i], 1e-9) << "tick " << i;
        EXPECT_FLOAT_EQ(rig.controller.exposureFilter()->exposure(), static_cast<float>(gains[i])) << i;
        rig.loop().advance(100ms);
    }
    EXPECT_EQ(rig.ampLabel(), "100%");
    // The bar counts from the bottom of the range: 5 - (-2) = 7.
    EXPECT_DOUBLE_EQ(rig.view.progressAmp().value(), 7);
    rig.presenter.btnsTouchUp();
    rig.loop().advance(1s);

    // Down again from the top: 5 - 0.1, then - 0.2 more.
    rig.hold(rig.view.btnAmpDown(), 150ms);
    EXPECT_NEAR(rig.presenter.currentExp(), 4.7, 1e-9);
}

TEST(NightVisionControls, ZoomTapsAndHoldsStayWithinTheRange)
{
    Rig rig;
    rig.presenter.resetControls();
    rig.hold(rig.view.btnZoomIn(), 50ms);  // released before the next tick
    EXPECT_NEAR(rig.presenter.currentZoom(), 1.1, 1e-9);
    EXPECT_EQ(rig.zoomLabel(), "1.1x");
    EXPECT_EQ(rig.controller.transformFilter()->affineTransform(), AffineTransform::scale(1.1f, 1.1f));

    // The first step of 0.1 already brings 1.1 back to 1, and the later, larger ones must not go
    // below it.
    rig.hold(rig.view.btnZoomOut(), 500ms);
    EXPECT_DOUBLE_EQ(rig.presenter.currentZoom(), 1);
    EXPECT_EQ(rig.zoomLabel(), "1.0x");
    EXPECT_DOUBLE_EQ(rig.view.progressZoom().value(), 0);

    // Zoom is held at 30, and the bar counts from 1, so it stands at 30 - 1 = 29.
    rig.presenter.zoomTo(30.5);
    EXPECT_EQ(rig.zoomLabel(), "30.0x");
    EXPECT_DOUBLE_EQ(rig.view.progressZoom().value(), 29);
    EXPECT_EQ(rig.controller.transformFilter()->affineTransform(), AffineTransform::scale(30, 30));

    // The label shows (-1.95 + 2) / 7 = 0.7 percent, while the bar still stands at 0.
    rig.presenter.exposureTo(-1.95);
    EXPECT_EQ(rig.ampLabel(), "0.7%");
    EXPECT_DOUBLE_EQ(rig.view.progressAmp().value(), 0);
    // Below the range the value is held at -2, and the filter gets the held value.
    rig.presenter.exposureTo(-9);
    EXPECT_DOUBLE_EQ(rig.presenter.currentExp(), -2);
    EXPECT_FLOAT_EQ(rig.controller.exposureFilter()->exposure(), -2);
}

// Through the touch screen: a finger held on gain up climbs on the run
// loop's clock until it lifts, a short touch on zoom in is one step, and a
// hold the shell cancels stops climbing.
TEST(NightVisionControls, AFingerHeldOnAButtonRepeatsUntilItLiftsOrIsCancelled)
{
    Rig rig;
    rig.presenter.resetControls();
    // The touches are sent through the window of the buttons, which needs the view to be shown.
    rig.view.show();
    const auto press = [](PointButton& button) {
        QTest::touchEvent(&button, touchScreen()).press(0, button.rect().center());
    };
    const auto lift = [](PointButton& button) {
        QTest::touchEvent(&button, touchScreen()).release(0, button.rect().center());
    };

    press(rig.view.btnAmpUp());
    // Steps fall at 0, 100 and 200 ms: 0.1 + 0.2 + 0.3 = 0.6. The second that passes after the
    // lift must add nothing.
    rig.loop().advance(250ms);
    lift(rig.view.btnAmpUp());
    rig.loop().advance(1s);
    EXPECT_NEAR(rig.presenter.currentExp(), 0.6, 1e-9);

    press(rig.view.btnZoomIn());
    rig.loop().advance(50ms);
    lift(rig.view.btnZoomIn());
    rig.loop().advance(1s);
    EXPECT_NEAR(rig.presenter.currentZoom(), 1.1, 1e-9);

    press(rig.view.btnAmpDown());
    // Steps at 0 and 100 ms take 0.6 down by 0.1 and 0.2 to 0.3. The cancel then has to end the
    // hold by itself, as no release follows.
    rig.loop().advance(150ms);
    QTouchEvent cancel(QEvent::TouchCancel, touchScreen());
    QApplication::sendEvent(&rig.view.btnAmpDown(), &cancel);
    rig.loop().advance(1s);
    EXPECT_NEAR(rig.presenter.currentExp(), 0.3, 1e-9);
}

// A release leaves the pending tick in the loop. If a new press comes before that tick is due, the
// old chain finds a button held and goes on beside the new one. The press sets the step back to
// 0.1, and from then on both chains draw on the same growing step.
TEST(NightVisionControls, APressSoonAfterAReleaseMovesTheValueTwicePerTick)
{
    Rig rig;
    rig.presenter.resetControls();
    rig.presenter.btnsTouchDown(rig.view.btnZoomIn());  // 0: +0.1
    rig.loop().advance(150ms);                          // 100: +0.2
    rig.presenter.btnsTouchUp();
    rig.loop().advance(20ms);
    rig.presenter.btnsTouchDown(rig.view.btnZoomIn());  // 170: +0.1 (new chain)
    rig.loop().advance(130ms);                          // 200: +0.2 (old), 270: +0.3 (new), 300: +0.4 (old)
    rig.presenter.btnsTouchUp();
    rig.loop().advance(1s);
    EXPECT_NEAR(rig.presenter.currentZoom(), 1 + 0.1 + 0.2 + 0.1 + 0.2 + 0.3 + 0.4, 1e-9);
}

TEST(NightVisionControls, ModeButtonsAndThePanelAlwaysReturnToNorm)
{
    Rig rig;
    rig.presenter.btnHighTap();
    EXPECT_EQ(rig.controller.nvMode(), 1);
    EXPECT_EQ(rig.modesSelected(), (std::vector<bool>{false, true, false}));
    rig.presenter.drawerClosedWithMode(3);
    EXPECT_EQ(rig.controller.nvMode(), 1) << "an unknown mode changes nothing";

    // Opening the panel while High is chosen puts the mode back to Norm first.
    rig.presenter.colorModeButton();
    EXPECT_EQ(rig.controller.nvMode(), 0);
    EXPECT_EQ(rig.modesSelected(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(rig.view.btnColorCamera().isSelected());
    // Halfway through, the panel must be partly transparent; the second 150 ms completes the fade.
    rig.loop().advance(150ms);
    EXPECT_GT(rig.view.modsAlpha(), 0);
    EXPECT_LT(rig.view.modsAlpha(), 1);
    rig.loop().advance(150ms);
    EXPECT_DOUBLE_EQ(rig.view.modsAlpha(), 1);
    EXPECT_TRUE(rig.view.viewMods().isVisibleTo(&rig.view));

    rig.presenter.btnMaxTap();
    EXPECT_EQ(rig.controller.nvMode(), 2);
    rig.view.btnColorCamera().tap();  // closing goes through Norm too
    EXPECT_EQ(rig.controller.nvMode(), 0);
    EXPECT_FALSE(rig.view.btnColorCamera().isSelected());
    rig.loop().advance(300ms);
    EXPECT_DOUBLE_EQ(rig.view.modsAlpha(), 0);
    EXPECT_FALSE(rig.view.viewMods().isVisibleTo(&rig.view)) << "a transparent panel takes no touch";
}

TEST(NightVisionControls, SwitchingCamerasResetsTheValuesAndThenChoosesNorm)
{
    Rig rig;
    // Zoom, gain and mode are all moved off their defaults first, so that the switch has something
    // to reset.
    rig.presenter.zoomTo(4);
    rig.presenter.exposureTo(3);
    rig.presenter.btnHighTap();
    rig.view.btnRotate().tap();
    EXPECT_EQ(rig.camera->cameraPosition(), CameraPosition::Front);
    EXPECT_EQ(rig.zoomLabel(), "1.0x");
    EXPECT_EQ(rig.ampLabel(), "28.6%");
    EXPECT_EQ(rig.controller.transformFilter()->affineTransform(), AffineTransform::scale(1, 1));
    EXPECT_EQ(rig.controller.exposureFilter()->exposure(), 0.0f);
    EXPECT_EQ(rig.controller.nvMode(), 0);
    EXPECT_EQ(rig.modesSelected(), (std::vector<bool>{true, false, false}));

    // A refresh resets the values and leaves the mode alone.
    rig.presenter.btnMaxTap();
    // Unlike the camera switch above, a refresh is expected to keep mode 2 while the zoom goes
    // back to 1.
    rig.presenter.zoomTo(2);
    rig.view.btnRefresh().tap();
    EXPECT_EQ(rig.zoomLabel(), "1.0x");
    EXPECT_EQ(rig.controller.transformFilter()->affineTransform(), AffineTransform::scale(1, 1));
    EXPECT_EQ(rig.controller.nvMode(), 2);
    EXPECT_TRUE(rig.camera->isRunning());
}

TEST(NightVisionControls, TheTorchButtonFollowsTheTorchWithOrWithoutAFlash)
{
    // Both rounds expect the same answers, so the button and the controller must agree even when
    // the torch is made with false.
    for (const bool flash : {true, false}) {
        Rig rig(flash);
        rig.view.btnFlash().tap();
        EXPECT_TRUE(rig.view.btnFlash().isSelected()) << flash;
        EXPECT_TRUE(rig.controller.isFlashOn()) << flash;
        rig.presenter.switchFlash();
        EXPECT_FALSE(rig.view.btnFlash().isSelected()) << flash;
    }
}

TEST(NightVisionControls, ThePhotoVideoSwitchFlipsItsImagesAndIsLockedWhileRecording)
{
    Rig rig;
    PointButton& slide = rig.view.captureModeButton();
    EXPECT_FALSE(rig.presenter.videoCaptureMode());
    EXPECT_TRUE(rig.view.icCamera().isHighlighted());
    EXPECT_FALSE(rig.view.viewTime().isVisibleTo(&rig.view));

    slide.tap();
    EXPECT_TRUE(rig.presenter.videoCaptureMode());
    EXPECT_TRUE(slide.isSelected());
    EXPECT_FALSE(rig.view.icCamera().isHighlighted());
    EXPECT_TRUE(rig.view.icVideo().isHighlighted());
    EXPECT_EQ(rig.view.captureImage(), "btnVideo");
    EXPECT_EQ(rig.view.captureImagePush(), "btnVideoPush");
    EXPECT_TRUE(rig.view.viewTime().isVisibleTo(&rig.view));

    FakeImageView thumbnail;
    // The first call starts a recording and the second, further down, ends it.
    rig.controller.recordVideo(thumbnail);
    ASSERT_TRUE(rig.presenter.isCapturing());
    // While capturing, the tap must leave both the mode and the button's selected state as they
    // were.
    slide.tap();
    EXPECT_TRUE(rig.presenter.videoCaptureMode()) << "no change while recording";
    EXPECT_TRUE(slide.isSelected());
    EXPECT_EQ(rig.view.captureImage(), "btnVideo");

    rig.controller.recordVideo(thumbnail);
    // The recording is wound up on the loop after the second call. The wait ends when an alert has
    // come or the movie file is gone, within 20 seconds; only then is the switch tried again.
    ASSERT_TRUE(rig.loop().runUntil(
        [&] { return !rig.alerts.alerts.empty() || !std::filesystem::exists(rig.controller.moviePath()); }, 20s));
    slide.tap();
    EXPECT_FALSE(rig.presenter.videoCaptureMode());
    EXPECT_FALSE(slide.isSelected());
    EXPECT_TRUE(rig.view.icCamera().isHighlighted());
    EXPECT_FALSE(rig.view.icVideo().isHighlighted());
    EXPECT_EQ(rig.view.captureImage(), "btnPhoto");
    EXPECT_EQ(rig.view.captureImagePush(), "btnPhotoPush");
    EXPECT_FALSE(rig.view.viewTime().isVisibleTo(&rig.view));
}

}  // namespace

namespace {

// The centre of a control, in the panel's pixels.
QPoint centreOf(const QWidget& control, const QWidget& panel) { return control.mapTo(&panel, control.rect().center()); }

TEST(NightVisionControls, ThePanelTakesTouchesOnlyOnItsShownControls)
{
    Rig rig;
    // A widget's mask limits where it takes touches. This is a copy for the closed panel and does
    // not follow later changes.
    const QRegion touchable = rig.view.mask();
    EXPECT_TRUE(touchable.contains(centreOf(rig.view.captureButton(), rig.view)));
    EXPECT_TRUE(touchable.contains(centreOf(rig.view.btnZoomIn(), rig.view)));
    // The point is given in points and converted, because the mask is in pixels.
    EXPECT_FALSE(touchable.contains(PointView::pixelRect({100, 200, 1, 1}).topLeft())) << "the picture's middle";
    EXPECT_FALSE(touchable.contains(centreOf(rig.view.btnHigh(), rig.view))) << "the closed panel";

    rig.presenter.colorModeButton();
    // Lets the whole fade pass and then asks for the mask afresh, since opening the panel has to
    // add its buttons to it.
    rig.loop().advance(NightVisionControls::kPanelFade);
    EXPECT_TRUE(rig.view.mask().contains(centreOf(rig.view.btnHigh(), rig.view)));
}

}  // namespace
