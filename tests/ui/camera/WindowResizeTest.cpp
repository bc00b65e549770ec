/*
 * Launches the app in a window and checks how the main screen is laid out again when the window
 * changes size. A resize reaches ScreenFollowing through Qt's events, but the new size is written
 * to `services.screen` only after a settle delay on the manual loop, so tests must both process
 * events and advance the loop. The expected layout is not written out as numbers: it comes from a
 * second main screen built at the same size. While the camera screen is up, the new size waits
 * until the user goes back.
 */
#include "CameraScreenFixture.h"
#include "tests/support/FakeSleepInhibitor.h"
#include "tests/support/TestHubParts.h"
#include "ui/main/AppDelegate.h"
#include "ui/main/MainWindowFactory.h"
#include "ui/main/ScreenFollowing.h"

#include <QCoreApplication>

#include <filesystem>

namespace {

// The launch in a window that follows its size, on the manual loop.
class WindowResizeTest : public CameraScreenTest {
protected:
    void SetUp() override
    {
        CameraScreenTest::SetUp();
        std::filesystem::create_directories(services.folders.documents);
        store.emplace(services.folders.documents / "tracks.sqlite", loop, nullptr);
        recorder.emplace(
            *store, loop, [this] { return services.now(); }, inhibitor, services.geodesic);
        AppDelegate::Platform desktop;
        desktop.keepDisplayAwake = [] {};
        desktop.provideMapsAPIKey = [](const std::string&) {};
        desktop.makeWindow = [this] { return MainWindowFactory::makeWindow(services); };
        desktop.setIdleTimerDisabled = [](bool) {};
        desktop.galleryPlayers = [](QWidget*) { return nullptr; };
        delegate.emplace(testsupport::testHubParts(services), desktop, *recorder);
        delegate->application();
        // It takes the delegate's window by reference, so it can be built only once
        // `application()` has run and the window is there.
        following.emplace(*delegate->window(), loop, services.screen);
        loop.runPending();
    }
    void TearDown() override
    {
        // Goes first because it works on the delegate's window, which the delegate's reset may
        // take with it.
        following.reset();
        cameraScope.reset();
        delegate.reset();
        CameraScreenTest::TearDown();
    }

    ViewController& main() const { return *delegate->window()->rootViewController()->topViewController(); }

    void resizeTo(int width, int height)
    {
        delegate->window()->resize(width, height);
        // Delivers Qt's events only. The manual loop does not move here, so no part of the settle
        // delay passes until a test advances it.
        QCoreApplication::processEvents();
    }

    // The frames and a font of key views, as `screen` shows them.
    static std::vector<PointRect> framesOf(const MainScreenViews& v)
    {
        // The order of the views is fixed, so two results can be compared entry by entry.
        std::vector<PointRect> frames;
        const std::vector<const PointView*> views{v.root,        v.viewMain,    v.viewTabs,      v.btnCamera,
                                                  v.viewCompass, v.viewMapTab,  v.viewBottomMap, v.viewOptionsMap,
                                                  v.map,         v.viewAddress, v.lblHeading};
        for (const PointView* view : views)
            frames.push_back(view->frame());
        return frames;
    }

    // The same views as a launch at `width` x `height` points lays them out.
    std::vector<PointRect> freshLaunchFrames(double width, double height)
    {
        // The new screen reads its size from the shared `services`, so the size is swapped in for
        // the build and put back afterwards. Without that, the followed screen would seem to have
        // changed too.
        const platform::Screen shown = services.screen;
        services.screen.widthPoints = width;
        services.screen.heightPoints = height;
        ViewController fresh(services);
        fresh.view();
        const std::vector<PointRect> frames = framesOf(fresh.views());
        // Checked while both screens exist. A heading font scaled again from its already scaled
        // size would differ from the fresh one.
        EXPECT_EQ(fresh.views().lblHeading->viewFont(), main().views().lblHeading->viewFont());
        services.screen = shown;
        return frames;
    }

    std::optional<TrackStore> store;
    testsupport::FakeSleepInhibitor inhibitor;
    std::optional<TrackRecorder> recorder;
    std::optional<AppDelegate> delegate;
    std::optional<ScreenFollowing> following;
};

}  // namespace

TEST_F(WindowResizeTest, TheMainScreenIsLaidOutAsALaunchAtTheNewSizeKeepingWhatItShows)
{
    struct Case {
        int width;
        int height;
    };
    // The heights run 1024, 812, 667, each unlike the one before, so the check inside the delay
    // can tell the old size from the new.
    for (const Case c : {Case{768, 1024}, Case{375, 812}, Case{375, 667}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The map tab is chosen before the resize, so the visibility checks below show that the
        // choice survives the new layout.
        main().btnTabTap(main().views().btnMap);
        const std::size_t sourcesBefore = sources.size();
        const PlatformMapView* map = main().views().map;
        // The first resize differs by 10 points and is overtaken by the second, 1 ms before its
        // delay ends. By the check, twice the delay less 2 ms has passed since the first resize,
        // yet nothing may have changed; 1 ms more completes the second delay.
        resizeTo(c.width + 10, c.height);
        loop.advance(ScreenFollowing::kSettleDelay - std::chrono::milliseconds(1));
        resizeTo(c.width, c.height);
        loop.advance(ScreenFollowing::kSettleDelay - std::chrono::milliseconds(1));
        EXPECT_NE(services.screen.heightPoints, c.height) << "a resize within the delay starts it again";
        loop.advance(std::chrono::milliseconds(1));

        EXPECT_EQ(services.screen.widthPoints, c.width);
        EXPECT_EQ(services.screen.heightPoints, c.height);
        EXPECT_EQ(services.screen.scale, 1);
        EXPECT_EQ(sources.size(), sourcesBefore) << "no second location source starts";
        EXPECT_EQ(framesOf(main().views()), freshLaunchFrames(c.width, c.height));
        EXPECT_EQ(delegate->window()->rootViewController()->view()->frame(), main().views().root->frame());
        EXPECT_TRUE(main().views().viewMapTab->isVisibleTo(main().views().root));
        EXPECT_FALSE(main().views().viewCompass->isVisibleTo(main().views().root));
        // The same pointer as before means the map view was kept and given a new frame, not built
        // again.
        EXPECT_EQ(main().views().map, map);
        EXPECT_EQ(main().coreBase(), delegate->coreBase());
        EXPECT_TRUE(delegate->coreBase()->locationProvider()->isActive());
    }
}

TEST_F(WindowResizeTest, WhileTheCameraScreenIsUpOnlyTheMainScreenFollowsOnceItReturns)
{
    main().btnCameraTap(main().views().btnCamera);
    CameraViewController& camera = *main().cameraController();
    const PointRect cameraFrame = camera.view()->frame();
    const std::vector<PointRect> before = framesOf(main().views());

    resizeTo(768, 1024);
    // A second is time enough for the size to settle, so the unchanged 375 shows that the camera
    // screen holds it back.
    loop.advance(std::chrono::seconds(1));
    EXPECT_EQ(services.screen.widthPoints, 375);
    EXPECT_EQ(camera.view()->frame(), cameraFrame);
    EXPECT_EQ(framesOf(main().views()), before);

    camera.btnBackTap();
    // Only pending work runs here and no time is advanced, so the size held back must be applied
    // without another settle delay.
    loop.runPending();
    EXPECT_EQ(services.screen.widthPoints, 768);
    EXPECT_EQ(framesOf(main().views()), freshLaunchFrames(768, 1024));
}

TEST_F(WindowResizeTest, TheWindowKeepsAMinimumSizeForTheLayout)
{
    resizeTo(100, 100);
    EXPECT_EQ(delegate->window()->size(), QSize(320, 480));
}

TEST_F(WindowResizeTest, AWindowSizedBackWhileTheCameraScreenIsUpLeavesTheMainScreenAsItWas)
{
    main().btnCameraTap(main().views().btnCamera);
    const std::vector<PointRect> before = framesOf(main().views());
    resizeTo(768, 1024);
    loop.advance(std::chrono::seconds(1));
    // Both sizes settle while the camera screen is up. Only the last one counts on return, and it
    // equals the size at the start.
    resizeTo(375, 667);
    loop.advance(std::chrono::seconds(1));
    main().cameraController()->btnBackTap();
    loop.runPending();
    EXPECT_EQ(services.screen.widthPoints, 375);
    EXPECT_EQ(framesOf(main().views()), before);
}
