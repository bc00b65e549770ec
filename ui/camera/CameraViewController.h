#pragma once

#include "core/HKCoreBase.h"
#include "core/LocationListener.h"
#include "platform/Services.h"
#include "ui/camera/CameraScreenContext.h"
#include "ui/camera/CameraScreenViews.h"
#include "ui/camera/DeviceOrientation.h"
#include "ui/camera/GalleryVideoPlayer.h"
#include "ui/camera/GalleryViewerDelegate.h"
#include "ui/camera/ShownFix.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AssetCache;
class CameraController;
class CameraReadoutsPresenter;
class CaptureFlow;
class GalleryViewer;
class NightVisionControls;
struct PhotoMetadata;

// The camera screen: the processed camera picture full screen, and over it
// the live read-out of where the device is and where it points
// (CameraReadoutsPresenter), copied into the hidden portrait and landscape
// stamps that the capture flow renders; the controls over the picture; the
// thumbnail and the gallery. It has a hub of its own, made when its view
// loads; from then on the hub, the read-out's clock and the orientation
// notifications run for the life of the screen, which is made once and
// shown again on every visit. Main run loop only.
class CameraViewController : public LocationListener, public GalleryViewerDelegate {
public:
    // Its hub is made of `hubParts`, whose services outlive the screen, as
    // `assets` do; the camera is the shared controller's, taken when the
    // view loads.
    CameraViewController(HubParts hubParts, AssetCache& assets, GalleryVideoPlayers players);
    ~CameraViewController() override;
    CameraViewController(const CameraViewController&) = delete;
    CameraViewController& operator=(const CameraViewController&) = delete;

    // The root view, built and loaded (viewDidLoad) on first use.
    PointView* view();
    bool isViewLoaded() const { return views_.root != nullptr; }
    const CameraScreenViews& views() const { return views_; }

    // Life cycle.
    void viewDidLoad();
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();

    // The screen model's own operations, kept by name: nothing calls them on
    // Linux, and a memory warning has nothing to free.
    void didReceiveMemoryWarning() {}
    bool shouldAutorotate() const { return false; }

    // What leaving the screen does: the navigation stack's pop.
    void setPopAction(std::function<void()> pop) { pop_ = std::move(pop); }
    // What keeps the display awake while the screen is shown (true) and lets
    // it dim again (false).
    void setIdleTimerAction(std::function<void(bool disabled)> action) { idleTimerAction_ = std::move(action); }
    // Told of every photo the screen stores in the library (see
    // CaptureFlow::PhotoSaved); set before the view loads.
    void setPhotoSavedAction(std::function<void(const std::string& asset, const PhotoMetadata& metadata)> saved)
    {
        photoSaved_ = std::move(saved);
    }
    void btnBackTap();
    void resizeViews();

    // The device's orientation.
    void orientationChanged(int32_t deviceOrientation);
    void rotateViews(float angle, int64_t orientation);

    void registerForServices();
    void startServices();
    void stopServices();

    // Passed on to the read-out.
    void updatedLocationInfoReceived(LocationInfo* info) override;
    void updatedLocationInfoFailed() override {}
    void updatedCompassInfoReceived(CompassInfo* info) override;
    void updatedCompassInfoLost() override;
    void updateAccuracyInfoReceived(double accuracy) override;

    // The gallery over the screen.
    void photoBrowser();
    // What the gallery's Share does with the shown item's library path.
    void setShareFileAction(std::function<void(const std::string& path)> share) { shareFile_ = std::move(share); }
    void galleryViewerShareFile(GalleryViewer* viewer, const std::string& path) override;
    void galleryViewerDidFinish(GalleryViewer* viewer) override;
    GalleryViewer* presentedGallery() const { return gallery_; }

    // Whether a recording runs.
    bool isCapturing() const;

    // The parts made at load, for tests and the app's own runs.
    HKCoreBase* coreBase() const { return coreBase_.get(); }
    CameraController* cameraController() const { return cameraController_; }
    NightVisionControls* controls() const { return controls_.get(); }
    CaptureFlow* captureFlow() const { return captureFlow_.get(); }
    CameraReadoutsPresenter* readouts() const { return readouts_.get(); }
    const RecordedOrientation& recordedOrientation() const { return orientation_; }
    double screenHeight() const { return screenHeight_; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }

private:
    void connectActions();
    void setIdleTimerDisabled(bool disabled);

    const platform::Services& services_;
    HubParts hubParts_;
    AssetCache& assets_;
    GalleryVideoPlayers players_;
    std::function<void()> pop_;
    std::function<void(bool disabled)> idleTimerAction_;
    std::function<void(const std::string& asset, const PhotoMetadata& metadata)> photoSaved_;
    std::function<void(const std::string& path)> shareFile_;

    CameraScreenViews views_;
    ShownFix shownFix_;
    RecordedOrientation orientation_;
    CameraController* cameraController_ = nullptr;
    // Made at load, once the controller's chain exists.
    std::unique_ptr<HKCoreBase> coreBase_;
    std::unique_ptr<CameraReadoutsPresenter> readouts_;
    std::unique_ptr<NightVisionControls> controls_;
    std::unique_ptr<CaptureFlow> captureFlow_;
    std::unique_ptr<DeviceOrientationNotifier> orientationNotifier_;
    GalleryViewer* gallery_ = nullptr;

    double screenWidth_ = 0;
    double screenHeight_ = 0;
    bool statusBarHidden_ = false;
    bool idleTimerDisabled_ = false;
};
