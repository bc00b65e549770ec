/*
 * Launches the app delegate on the fixture's services, with a track recorder over an SQLite store,
 * and checks which photos become waypoints. A photo goes from a tap on the capture button through
 * a pushed camera frame to the description dialog, which is skipped. Work waits on the fixture's
 * loop, so each step runs the pending work before its result is looked at.
 */
#include "CameraScreenFixture.h"
#include "tests/camera/CameraTestFrames.h"
#include "tests/support/FakeSleepInhibitor.h"
#include "tests/support/TestHubParts.h"
#include "ui/camera/CaptureFlow.h"
#include "ui/main/AppDelegate.h"
#include "ui/main/MainWindowFactory.h"
#include "ui/main/ViewController.h"

#include <filesystem>

namespace {

// The launch with a recorder on a store of the test's, and the camera
// screen the main screen pushes.
class PhotoWaypointTest : public CameraScreenTest {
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
    }
    void TearDown() override
    {
        cameraScope.reset();
        delegate.reset();
        CameraScreenTest::TearDown();
    }

    // The camera screen at a fix, and a photo taken there without a description.
    void photoAt(CameraViewController& camera, double latitude, double longitude)
    {
        // The camera gets a raw pointer to the fix, so `fixes` owns it and keeps it alive after
        // this helper returns.
        fixes.push_back(std::make_unique<LocationInfo>());
        LocationInfo& info = *fixes.back();
        info.setLatitude(latitude);
        info.setLongitude(longitude);
        info.setSpeed(1);
        info.setHorizontalAccuracy(5);
        camera.updatedLocationInfoReceived(&info);
        camera.views().controls->captureButton().tap();
        // `this->` reaches the fixture's `camera`, which the parameter of the same name hides.
        this->camera->push(cameratest::uniformFrame(64, 96, {200, 40, 40, 255}));
        loop.runPending();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(camera.captureFlow()->presentedDialog(), nullptr);
        ASSERT_TRUE(camera.captureFlow()->presentedDialog()->tapButton("Skip"));
        loop.runPending();
    }

    // The recorder refers to the store and the inhibitor, so both are declared before it and
    // destroyed after it.
    std::optional<TrackStore> store;
    testsupport::FakeSleepInhibitor inhibitor;
    std::optional<TrackRecorder> recorder;
    std::optional<AppDelegate> delegate;
};

}  // namespace

TEST_F(PhotoWaypointTest, APhotoTakenWhileATrackRecordsBecomesAWaypointOfIt)
{
    ViewController& main = *delegate->window()->rootViewController()->topViewController();
    main.btnCameraTap(main.views().btnCamera);
    CameraViewController& camera = *main.cameraController();
    photoAt(camera, 46.5, 8.25);
    recorder->start("With a photo");
    photoAt(camera, 46.6, 8.5);
    // Read after the second photo, so the last path is the one taken during the recording.
    const std::string asset =
        std::filesystem::path(*delegate->allAssetPathsCache().lastAssetPath()).filename().string();
    store->flush();

    const auto waypoints = store->waypoints();
    ASSERT_EQ(waypoints.size(), 1u) << "a photo taken before the recording is no waypoint";
    EXPECT_EQ(waypoints[0].track, recorder->trackId());
    EXPECT_EQ(waypoints[0].asset, asset);
    EXPECT_EQ(waypoints[0].waypoint.name, "Photo");
    // 46.6 and 8.5 belong to the second photo; the first was at 46.5 and 8.25.
    EXPECT_EQ(waypoints[0].waypoint.point.latitude, 46.6);
    EXPECT_EQ(waypoints[0].waypoint.point.longitude, 8.5);
    // The exact match needs a clock that stands still between the photo and this line.
    EXPECT_EQ(waypoints[0].waypoint.point.time, services.now());
}
