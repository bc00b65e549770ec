/*
 * Runs the camera screen: builds its views on demand, sets up the hub, the read-out presenter, the
 * controls and the capture flow around them, and passes events on. Location and compass callbacks
 * go straight to the presenter, while turns of the device are recorded in orientation_, which the
 * presenter and the capture flow reach through one CameraScreenContext. view() must run before the
 * appearance calls and the callbacks, since viewDidLoad creates the presenter they use.
 */
#include "ui/camera/CameraViewController.h"

#include "camera/CameraController.h"
#include "media/AssetCache.h"
#include "media/HKFileUtility.h"
#include "platform/HeadingOrientation.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "settings/AppManager.h"
#include "ui/camera/CameraReadoutsPresenter.h"
#include "ui/camera/CameraScreenLayout.h"
#include "ui/camera/CaptureFlow.h"
#include "ui/camera/CapturePreload.h"
#include "ui/camera/GalleryViewer.h"
#include "ui/camera/NightVisionControls.h"

namespace {

// Works on a copy of the frame and sets it back, so an edit can change one side and keep the
// others.
void changeFrame(PointView* view, const std::function<void(PointRect&)>& edit)
{
    PointRect frame = view->frame();
    edit(frame);
    view->setFrame(frame);
}

}  // namespace

// The order of the fields in the class matters: services_ is read from hubParts ahead of the move,
// and shownFix_ needs services_.
CameraViewController::CameraViewController(HubParts hubParts, AssetCache& assets, GalleryVideoPlayers players)
    : services_(hubParts.services),
      hubParts_(std::move(hubParts)),
      assets_(assets),
      players_(std::move(players)),
      shownFix_(services_.loop())
{
}

CameraViewController::~CameraViewController()
{
    // These parts refer to the hub, the views or this object, so they end before the hub and the
    // views do. The presenter's end also cancels its clock.
    captureFlow_.reset();
    readouts_.reset();
    orientationNotifier_.reset();
    // There is no hub if view() was never called, and then no registration to undo.
    if (coreBase_)
        coreBase_->locationProvider()->deregisterFromLocationUpdate(this);
    coreBase_.reset();
    delete views_.root;
}

PointView* CameraViewController::view()
{
    // Later calls return the same tree. views_ is filled before the two calls below, which hand
    // out pointers and references into it.
    if (!views_.root) {
        views_ = CameraScreenLayout::build(services_);
        connectActions();
        viewDidLoad();
    }
    return views_.root;
}

void CameraViewController::connectActions()
{
    views_.btnBack->setTapAction([this](PointButton*) { btnBackTap(); });
    views_.previewImageView->setTapAction([this](PointButton*) { photoBrowser(); });
    NightVisionControlsView& c = *views_.controls;
    const std::pair<PointButton*, GridNotation> choices[] = {{&c.btnLatLon(), GridNotation::AsCordType},
                                                             {&c.btnUtm(), GridNotation::Utm},
                                                             {&c.btnMgrs(), GridNotation::Mgrs}};
    // readouts_ is still null here and is looked up only at the tap, after viewDidLoad has made
    // it. The notation is copied because `choices` ends with this function.
    for (const auto& [button, notation] : choices)
        button->setTapAction([this, chosen = notation](PointButton*) { readouts_->chooseGridNotation(chosen); });
}

void CameraViewController::viewDidLoad()
{
    resizeViews();

    coreBase_ = std::make_unique<HKCoreBase>(hubParts_);
    cameraController_ = CameraController::sharedController();
    // A bundle of references: the presenter and the capture flow work on the same shown fix and
    // the same recorded orientation.
    const CameraScreenContext context{services_, views_, *coreBase_, *cameraController_, shownFix_, orientation_};
    readouts_ = std::make_unique<CameraReadoutsPresenter>(context);
    // Only after the presenter exists, as the callbacks use it unchecked, and before the services
    // start, so that no first reading is missed.
    registerForServices();
    startServices();

    readouts_->startUpdateTime();
    AppManager::sharedInstance()->scaleFontSizes(*views_.root);

    cameraController_->initializeCamera(*views_.baseView);

    controls_ = std::make_unique<NightVisionControls>(*views_.controls, *cameraController_, services_.loop());
    captureFlow_ = std::make_unique<CaptureFlow>(context, *controls_, assets_);
    captureFlow_->setPhotoSavedAction(photoSaved_);

    readouts_->getAddressFromLocation();
    // Recorded before the notifier is made, so a hold it reports at once is not overwritten.
    orientation_.screenOriantation = platform::kOrientationPortrait;
    orientationNotifier_ = std::make_unique<DeviceOrientationNotifier>(
        services_, [this](int32_t deviceOrientation) { orientationChanged(deviceOrientation); });
}

void CameraViewController::viewWillAppear()
{
    // Hidden at every screen height but the one for which resizeViews moves the main view down.
    statusBarHidden_ = services_.screen.heightPoints != platform::kNotchedScreenHeight;
    views_.previewImageView->showFile(HKFileUtility::getThumbNailForPath(assets_.newestAssetPath()));
    preloadCapture(services_.work());
    readouts_->viewWillAppear();
}

void CameraViewController::viewDidAppear()
{
    setIdleTimerDisabled(true);
    rotateViews(orientation_.lastRotateAngle, orientation_.screenOriantation);
}

void CameraViewController::viewWillDisappear() { setIdleTimerDisabled(false); }

// The state is kept even when no action is set to carry it out.
void CameraViewController::setIdleTimerDisabled(bool disabled)
{
    idleTimerDisabled_ = disabled;
    if (idleTimerAction_)
        idleTimerAction_(disabled);
}

void CameraViewController::btnBackTap()
{
    // The flash is dealt with before pop_, which comes last because the screen may be gone after
    // it.
    if (cameraController_ && cameraController_->isFlashOn())
        cameraController_->switchFlash();
    if (pop_)
        pop_();
}

void CameraViewController::resizeViews()
{
    CameraScreenViews& v = views_;
    orientation_.currentOriantation = 0;
    screenWidth_ = services_.screen.widthPoints;
    screenHeight_ = services_.screen.heightPoints;
    const AppManager& manager = *AppManager::sharedInstance();
    // These are the views laid out with design frames. Scaling them again would enlarge them
    // twice, so this runs once for each built tree. The cast gives the list a single element type.
    for (PointView* view :
         {v.viewMain, v.photo.viewPhotoBottom, static_cast<PointView*>(v.photo.lblTitlePhoto), v.viewTop})
        manager.resizeViewFrame(*view);

    if (screenHeight_ == platform::kNotchedScreenHeight) {
        changeFrame(v.viewMain, [](PointRect& f) {
            f.y = platform::kNotchedMainViewTop;
            f.height = platform::kNotchedMainViewHeight;
        });
        // From here on the reduced height counts, so the landscape stamp below is as long as the
        // main view and not the screen.
        screenHeight_ = platform::kNotchedMainViewHeight;
        const double photoHeight = v.photo.viewPhoto->frame().height;
        // The photo view keeps the full screen height, so the band goes to its bottom edge: 800
        // high with a band of 100 puts it at 700.
        changeFrame(v.photo.viewPhotoBottom, [&](PointRect& f) { f.y = photoHeight - f.height; });
    }
    const PointRect land = v.photoLand.viewPhotoLand->frame();
    // Width and height are swapped because the stamp is laid out sideways. fitToBounds comes
    // after, as the frame can now be shorter than the one its children were built for.
    v.photoLand.viewPhotoLand->setFrame({land.x, land.y, screenHeight_, screenWidth_});
    v.photoLand.fitToBounds();
    v.photoLand.viewPhotoLand->turnQuarterTo(0, 0);

    // The picture fills the main view, whatever height that got.
    const PointRect main = v.viewMain->frame();
    v.baseView->setFrame({0, 0, main.width, main.height});
    // The controls fill the picture below the read-out: the bar at its
    // bottom, the panel on the bar, the value controls above; the
    // thumbnail at the bar's left.
    const double top = v.viewTop->frame().y + v.viewTop->frame().height;
    // With a top area 168 high in a main view of 1136, the controls get the remaining 968.
    v.controls->setFrame({0, top, main.width, main.height - top});
    const double k = main.width / CameraScreenLayout::kDesignWidth;
    // Read after the controls have their frame, since they lay out their own bar.
    const PointRect bar = v.controls->viewBottom().frame();
    // A square centred in the bar's height: with k = 2 and a bar 120 high, y is 60 - 50 = 10, and
    // its 100 points leave 10 below.
    v.previewImageView->setFrame({14 * k, bar.height / 2 - 25 * k, 50 * k, 50 * k});
}

void CameraViewController::orientationChanged(int32_t deviceOrientation)
{
    using namespace platform;
    // A code outside this range changes neither the heading's orientation nor the stamp.
    if (deviceOrientation < kOrientationPortrait || deviceOrientation > kOrientationFaceDown)
        return;
    // Gets every code in the range, also upside down and flat, which the switch passes over.
    coreBase_->locationProvider()->updateHeadingOrientation(deviceOrientation);
    switch (deviceOrientation) {
    case kOrientationPortrait:
        log("OrientationPortrait");
        rotateViews(0, kOrientationPortrait);
        break;
    case kOrientationLandscapeLeft:
        log("OrientationLandscapeLeft");
        rotateViews(90, kOrientationLandscapeLeft);
        break;
    case kOrientationLandscapeRight:
        log("OrientationLandscapeRight");
        rotateViews(-90, kOrientationLandscapeRight);
        break;
    default:
        // Upside down and flat keep the stamp of the last real hold.
        break;
    }
}

// Turns no view: it records the angle and the hold together, so that the two stay a matching pair.
void CameraViewController::rotateViews(float angle, int64_t orientation)
{
    orientation_.lastRotateAngle = angle;
    orientation_.screenOriantation = orientation;
}

void CameraViewController::registerForServices() { coreBase_->locationProvider()->registerForLocationUpdate(this); }

void CameraViewController::startServices() { coreBase_->startServices(); }

void CameraViewController::stopServices() { coreBase_->stopServices(); }

void CameraViewController::updatedLocationInfoReceived(LocationInfo* info)
{
    readouts_->updatedLocationInfoReceived(info);
}

void CameraViewController::updatedCompassInfoReceived(CompassInfo* info)
{
    readouts_->updatedCompassInfoReceived(info);
}

void CameraViewController::updatedCompassInfoLost() { readouts_->updatedCompassInfoLost(); }

void CameraViewController::updateAccuracyInfoReceived(double accuracy)
{
    readouts_->updateAccuracyInfoReceived(accuracy);
}

void CameraViewController::photoBrowser()
{
    statusBarHidden_ = false;
    // One viewer at a time: a tap while the gallery is open does nothing more.
    if (gallery_)
        return;
    gallery_ = new GalleryViewer(assets_, *this, players_, views_.root);
    gallery_->setFrame({0, 0, views_.root->frame().width, views_.root->frame().height});
    gallery_->show();
    gallery_->raise();
}

void CameraViewController::galleryViewerShareFile(GalleryViewer* viewer, const std::string& path)
{
    // Only the open viewer may share; one that has finished no longer equals gallery_.
    if (viewer == gallery_ && shareFile_)
        shareFile_(path);
}

void CameraViewController::galleryViewerDidFinish(GalleryViewer* viewer)
{
    if (viewer != gallery_)
        return;
    gallery_->hide();
    // It is still on the stack; the event loop ends it.
    gallery_->deleteLater();
    // Cleared at once, not when the viewer is deleted, so photoBrowser can open a new one and a
    // late call from the old one is ignored.
    gallery_ = nullptr;
}

// False as long as viewDidLoad has not fetched the camera controller.
bool CameraViewController::isCapturing() const { return cameraController_ && cameraController_->isRecording(); }
