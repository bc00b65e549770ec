#pragma once

#include "core/HKCoreBase.h"
#include "core/LocationListener.h"
#include "platform/ReverseGeocoder.h"
#include "platform/RunLoop.h"
#include "platform/Services.h"
#include "ui/camera/CameraScreenViews.h"
#include "ui/camera/DeviceOrientation.h"
#include "ui/camera/GalleryVideoPlayer.h"
#include "ui/camera/GalleryViewerDelegate.h"
#include "ui/kit/AttributedText.h"
#include "units/DateFormatter.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AssetCache;
class CameraController;
class CaptureFlow;
class GalleryViewer;

// The camera screen: the processed camera picture full screen, and over it
// the live read-out of where the device is and where it points, copied
// into the hidden portrait and landscape stamps; the coordinate line follows
// fixes and headings alike, and leaves the heading out while there is none. It has a hub of its own,
// made when its view loads; from then on the hub, the one-second clock and
// the orientation notifications run for the life of the screen, which is
// made once and shown again on every visit. Main run loop only.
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
    void didReceiveMemoryWarning() {}
    bool shouldAutorotate() const { return false; }
    // What leaving the screen does: the navigation stack's pop.
    void setPopAction(std::function<void()> pop) { pop_ = std::move(pop); }
    // What keeps the display awake while the screen is shown (true) and lets
    // it dim again (false).
    void setIdleTimerAction(std::function<void(bool disabled)> action) { idleTimerAction_ = std::move(action); }
    void btnBackTap();
    void resizeViews();

    // The device's orientation.
    void orientationChanged(int32_t deviceOrientation);
    void rotateViews(float angle, int64_t orientation);

    void registerForServices();
    void startServices();
    void stopServices();

    void updatedLocationInfoReceived(LocationInfo* info) override;
    void updatedLocationInfoFailed() override {}
    void updatedCompassInfoReceived(CompassInfo* info) override;
    // No heading until the next: the strip empty, the line without one.
    void updatedCompassInfoLost() override;
    void updateAccuracyInfoReceived(double accuracy) override;

    // The read-outs.
    void updateLocationMonitor(LocationInfo* info);
    void updateSpeed();
    void updateCompassDegree();
    void getAddressFromLocation();
    void startUpdateTime();

    // The gallery over the screen.
    void photoBrowser();
    // What the gallery's Share does with the shown item's library path.
    void setShareFileAction(std::function<void(const std::string& path)> share) { shareFile_ = std::move(share); }
    void galleryViewerShareFile(GalleryViewer* viewer, const std::string& path) override;
    void galleryViewerDidFinish(GalleryViewer* viewer) override;
    GalleryViewer* presentedGallery() const { return gallery_; }

    // State, for the controls, the capture flow and tests.
    HKCoreBase* coreBase() const { return coreBase_.get(); }
    CameraController* cameraController() const { return cameraController_; }
    NightVisionControls* controls() const { return controls_.get(); }
    // A stand-in feeds the position, the heading or the picture: the screen
    // and every stamped photo say so.
    bool readingsMadeUp() const;
    CaptureFlow* captureFlow() const { return captureFlow_.get(); }
    // Whether a recording runs.
    bool isCapturing() const;
    int64_t screenOriantation() const { return screenOriantation_; }
    float lastRotateAngle() const { return lastRotateAngle_; }
    double screenWidth() const { return screenWidth_; }
    double screenHeight() const { return screenHeight_; }
    const std::string& address() const { return address_; }
    const std::string& date() const { return date_; }
    const std::string& timeStampLocal() const { return timeStampLocal_; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    // How long ago the fix whose position the read-out shows arrived; none
    // before the first.
    std::optional<std::chrono::seconds> fixAge() const;

private:
    void connectActions();
    void setIdleTimerDisabled(bool disabled);
    void refreshDemoMarker();
    double labelSize() const;
    std::optional<double> shownHeading() const;
    void showCoordinateLine();
    void addressAnswered(uint64_t lookup, const std::vector<platform::Placemark>& placemarks,
                         const std::optional<platform::GeocodeError>& error);

    const platform::Services& services_;
    platform::RunLoop& loop_;
    HubParts hubParts_;
    AssetCache& assets_;
    GalleryVideoPlayers players_;
    std::function<void()> pop_;
    std::function<void(bool disabled)> idleTimerAction_;
    std::function<void(const std::string& path)> shareFile_;

    CameraScreenViews views_;
    CameraController* cameraController_ = nullptr;
    // Made at load, once the controller's chain exists.
    std::unique_ptr<NightVisionControls> controls_;
    std::unique_ptr<CaptureFlow> captureFlow_;
    std::unique_ptr<HKCoreBase> coreBase_;
    std::unique_ptr<DeviceOrientationNotifier> orientation_;
    GalleryViewer* gallery_ = nullptr;

    int64_t screenOriantation_ = 1;
    float lastRotateAngle_ = 0;
    double screenWidth_ = 0;
    double screenHeight_ = 0;
    std::optional<AttributedText> gpsCourse_;
    std::optional<AttributedText> attrLat_;
    std::optional<AttributedText> attrLng_;
    std::optional<AttributedText> attrAcc_;
    std::optional<AttributedText> attrAlt_;
    std::optional<platform::RunLoop::TimePoint> fixArrived_;
    std::string address_;
    std::optional<std::chrono::system_clock::time_point> lastUpdateDate_;
    std::string date_;
    std::string timeStampLocal_;
    std::unique_ptr<DateFormatter> localFormatter_;
    std::optional<platform::RunLoop::TimerId> clockTimer_;
    bool statusBarHidden_ = false;
    bool idleTimerDisabled_ = false;

    // Lookups still outstanding, each with a geocoder of its own.
    std::map<uint64_t, std::unique_ptr<platform::ReverseGeocoder>> geocoders_;
    uint64_t nextLookup_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
