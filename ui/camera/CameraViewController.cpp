#include "ui/camera/CameraViewController.h"

#include "camera/CameraController.h"
#include "media/AssetCache.h"
#include "media/HKFileUtility.h"
#include "platform/HeadingOrientation.h"
#include "platform/Log.h"
#include "settings/AppManager.h"
#include "ui/camera/CameraReadoutTexts.h"
#include "ui/camera/CameraScreenLayout.h"
#include "ui/camera/CaptureFlow.h"
#include "ui/camera/GalleryViewer.h"

#include <cmath>

namespace {

constexpr auto kAddressLifetime = std::chrono::seconds(120);

void changeFrame(PointView* view, const std::function<void(PointRect&)>& edit)
{
    PointRect frame = view->frame();
    edit(frame);
    view->setFrame(frame);
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : ", ") + line;
    return text;
}

}  // namespace

CameraViewController::CameraViewController(HubParts hubParts, AssetCache& assets, GalleryVideoPlayers players)
    : services_(hubParts.services),
      loop_(services_.loop()),
      hubParts_(std::move(hubParts)),
      assets_(assets),
      players_(std::move(players))
{
}

CameraViewController::~CameraViewController()
{
    if (clockTimer_)
        loop_.cancel(*clockTimer_);
    captureFlow_.reset();
    orientation_.reset();
    geocoders_.clear();
    if (coreBase_)
        coreBase_->locationProvider()->deregisterFromLocationUpdate(this);
    coreBase_.reset();
    delete views_.root;
}

PointView* CameraViewController::view()
{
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
}

void CameraViewController::viewDidLoad()
{
    resizeViews();
    address_.clear();
    date_.clear();

    coreBase_ = std::make_unique<HKCoreBase>(hubParts_);
    registerForServices();
    startServices();

    startUpdateTime();
    AppManager::sharedInstance()->scaleFontSizes(*views_.root);

    cameraController_ = CameraController::sharedController();
    cameraController_->initializeCamera(*views_.baseView);

    controls_ = std::make_unique<NightVisionControls>(*views_.controls, *cameraController_, services_.loop());
    captureFlow_ = std::make_unique<CaptureFlow>(services_, *this, assets_);

    getAddressFromLocation();
    screenOriantation_ = platform::kOrientationPortrait;
    orientation_ = std::make_unique<DeviceOrientationNotifier>(
        services_, [this](int32_t deviceOrientation) { orientationChanged(deviceOrientation); });
}

void CameraViewController::viewWillAppear()
{
    statusBarHidden_ = services_.screen.heightPoints != 812;
    views_.previewImageView->showFile(HKFileUtility::getThumbNailForPath(assets_.lastAssetPath()));
    updateLocationMonitor(coreBase_->lInfo());
    date_ = DateFormatter("MM.dd.yyyy", services_.localeId, services_.timeZoneId)
                .stringFromDate(services_.now())
                .value_or("");
    refreshDemoMarker();
}

void CameraViewController::viewDidAppear()
{
    setIdleTimerDisabled(true);
    rotateViews(lastRotateAngle_, screenOriantation_);
}

void CameraViewController::viewWillDisappear() { setIdleTimerDisabled(false); }

void CameraViewController::setIdleTimerDisabled(bool disabled)
{
    idleTimerDisabled_ = disabled;
    if (idleTimerAction_)
        idleTimerAction_(disabled);
}

void CameraViewController::btnBackTap()
{
    if (cameraController_ && cameraController_->isFlashOn())
        cameraController_->switchFlash();
    if (pop_)
        pop_();
}

void CameraViewController::resizeViews()
{
    CameraScreenViews& v = views_;
    if (captureFlow_)
        captureFlow_->resetOrientation();
    screenWidth_ = services_.screen.widthPoints;
    screenHeight_ = services_.screen.heightPoints;
    const AppManager& manager = *AppManager::sharedInstance();
    for (PointView* view : {v.viewMain, v.photo.viewPhotoBottom, static_cast<PointView*>(v.photo.lblTitlePhoto),
                            v.viewTop})
        manager.resizeViewFrame(*view);

    if (screenHeight_ == 812) {
        changeFrame(v.viewMain, [](PointRect& f) {
            f.y = 31;
            f.height = 747;
        });
        screenHeight_ = 747;
        const double photoHeight = v.photo.viewPhoto->frame().height;
        changeFrame(v.photo.viewPhotoBottom, [&](PointRect& f) { f.y = photoHeight - f.height; });
    }
    const PointRect land = v.photoLand.viewPhotoLand->frame();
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
    v.controls->setFrame({0, top, main.width, main.height - top});
    const double k = main.width / CameraScreenLayout::kDesignWidth;
    const PointRect bar = v.controls->viewBottom().frame();
    v.previewImageView->setFrame({14 * k, bar.height / 2 - 25 * k, 50 * k, 50 * k});
}

void CameraViewController::orientationChanged(int32_t deviceOrientation)
{
    using namespace platform;
    if (deviceOrientation < kOrientationPortrait || deviceOrientation > kOrientationFaceDown)
        return;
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

void CameraViewController::rotateViews(float angle, int64_t orientation)
{
    lastRotateAngle_ = angle;
    screenOriantation_ = orientation;
}

void CameraViewController::registerForServices() { coreBase_->locationProvider()->registerForLocationUpdate(this); }

void CameraViewController::startServices() { coreBase_->startServices(); }

void CameraViewController::stopServices() { coreBase_->stopServices(); }

void CameraViewController::updatedLocationInfoReceived(LocationInfo* info)
{
    coreBase_->setLInfo(info);
    refreshDemoMarker();
    if (info->speed() < 0 || info->latitude() == -1 || info->longitude() == -1)
        return;
    fixArrived_ = loop_.now();
    gpsCourse_ = CameraReadoutTexts::gpsCourse(info->course(), AppManager::scaleFactor());
    updateSpeed();
    updateLocationMonitor(info);
    // Not only on headings: without a compass there are none.
    showCoordinateLine();
}

void CameraViewController::updateSpeed()
{
    if (const LocationInfo* info = coreBase_->lInfo())
        attrAlt_ = CameraReadoutTexts::altitude(info->altitude(), AppManager::sharedInstance()->isMetric(), labelSize());
}

void CameraViewController::updateLocationMonitor(LocationInfo* info)
{
    if (info) {
        getAddressFromLocation();
        const int32_t cordType = AppManager::sharedInstance()->cordType();
        attrLat_ = CameraReadoutTexts::latitude(info->latitude(), cordType, labelSize());
        attrLng_ = CameraReadoutTexts::longitude(info->longitude(), cordType, labelSize());
    }
    updateAccuracyInfoReceived(info ? info->horizontalAccuracy() : 0);
}

void CameraViewController::updateAccuracyInfoReceived(double accuracy)
{
    if (accuracy < 0)
        return;
    attrAcc_ = CameraReadoutTexts::accuracy(accuracy, AppManager::sharedInstance()->isMetric(), labelSize());
}

void CameraViewController::updatedCompassInfoReceived(CompassInfo* info)
{
    coreBase_->setCInfo(info);
    updateCompassDegree();
}

void CameraViewController::updatedCompassInfoLost()
{
    coreBase_->setCInfo(nullptr);
    updateCompassDegree();
}

void CameraViewController::updateCompassDegree()
{
    if (const std::optional<double> heading = shownHeading())
        views_.compassView->setDegrees(static_cast<float>(*heading));
    else
        views_.compassView->clear();
    showCoordinateLine();
}

std::optional<double> CameraViewController::shownHeading() const
{
    const CompassInfo* info = coreBase_->cInfo();
    if (!info)
        return std::nullopt;
    return AppManager::sharedInstance()->isTrueNorth() ? info->trueHeading() : info->magneticHeading();
}

// On screen and in both stamps: the position, the heading where there is
// one, the course.
void CameraViewController::showCoordinateLine()
{
    std::optional<AttributedText> heading;
    if (const std::optional<double> degrees = shownHeading())
        heading = CameraReadoutTexts::heading(*degrees, labelSize());
    AttributedText line;
    for (const std::optional<AttributedText>& part : {attrLat_, attrLng_, heading, gpsCourse_})
        if (part)
            line.append(*part);
    for (PointLabel* label : {views_.lblCordInfo, views_.photo.lblCordInfoPhoto, views_.photoLand.lblCordInfoPhotoLand})
        label->setAttributedText(line);
}

void CameraViewController::getAddressFromLocation()
{
    const LocationInfo* info = coreBase_ ? coreBase_->lInfo() : nullptr;
    if (!info)
        return;
    if (lastUpdateDate_) {
        const auto since = services_.now() - *lastUpdateDate_;
        if ((since < since.zero() ? -since : since) < kAddressLifetime)
            return;
    }
    const uint64_t lookup = nextLookup_++;
    platform::ReverseGeocoder& geocoder = *(geocoders_[lookup] = services_.makeReverseGeocoder());
    geocoder.reverseGeocodeLocation(
        info->latitude(), info->longitude(),
        [this, lookup](const std::vector<platform::Placemark>& placemarks,
                       const std::optional<platform::GeocodeError>& error) { addressAnswered(lookup, placemarks, error); });
}

void CameraViewController::addressAnswered(uint64_t lookup, const std::vector<platform::Placemark>& placemarks,
                                           const std::optional<platform::GeocodeError>& error)
{
    if (!error && !placemarks.empty()) {
        address_ = joined(placemarks.front().formattedAddressLines);
        lastUpdateDate_ = services_.now();
    } else {
        address_ = "Sorry no results found";
    }
    // Not now: the geocoder is still on the stack. Its answers are dropped
    // with the screen, and so is this.
    loop_.post([this, lookup, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock())
            geocoders_.erase(lookup);
    });
}

void CameraViewController::startUpdateTime()
{
    if (!localFormatter_)
        localFormatter_ = std::make_unique<DateFormatter>("HH:mm:ss", services_.localeId, services_.timeZoneId);
    timeStampLocal_ = localFormatter_->stringFromDate(services_.now()).value_or("");
    const std::optional<std::chrono::seconds> age = fixAge();
    const QString dateTime = qs(date_) + "  " + qs(timeStampLocal_) + CameraReadoutTexts::fixStatus(age);
    // Without a fix there is nothing to measure, not a zero.
    AttributedText measures;
    for (const std::optional<AttributedText>& part : {attrAcc_, attrAlt_})
        if (part && age)
            measures.append(*part);

    if (screenOriantation_ == platform::kOrientationPortrait) {
        views_.lblAddress->setText(qs(address_));
        views_.photo.lblAddressPhoto->setText(qs(address_));
        AttributedText line(dateTime);
        line.append(measures);
        views_.lblTimeDateInfo->setAttributedText(line);
        views_.photo.lblTimeDateInfoPhoto->setAttributedText(line);
    } else {
        views_.lblAddress->setText(qs(address_) + "  " + dateTime);
        views_.photoLand.lblAddressPhotoLand->setText(qs(address_));
        views_.photoLand.lblTimeDateInfoPhotoLand->setText(dateTime);
        views_.photoLand.lblAltLand->setAttributedText(measures);
    }
    clockTimer_ = loop_.scheduleAfter(std::chrono::seconds(1), [this] { startUpdateTime(); });
}

std::optional<std::chrono::seconds> CameraViewController::fixAge() const
{
    if (!fixArrived_)
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(loop_.now() - *fixArrived_);
}

void CameraViewController::photoBrowser()
{
    statusBarHidden_ = false;
    if (gallery_)
        return;
    gallery_ = new GalleryViewer(assets_, *this, players_, views_.root);
    gallery_->setFrame({0, 0, views_.root->frame().width, views_.root->frame().height});
    gallery_->show();
    gallery_->raise();
}

void CameraViewController::galleryViewerShareFile(GalleryViewer* viewer, const std::string& path)
{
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
    gallery_ = nullptr;
}

bool CameraViewController::readingsMadeUp() const
{
    const bool demoPlace = services_.locationStatus && services_.locationSourceStatus().standIn;
    const bool demoHeading = services_.compass && services_.compassStatus().standIn;
    return demoPlace || demoHeading || services_.cameraStandIn;
}

void CameraViewController::refreshDemoMarker() { views_.lblDemo->setVisible(readingsMadeUp()); }

bool CameraViewController::isCapturing() const { return cameraController_ && cameraController_->isRecording(); }

double CameraViewController::labelSize() const { return views_.lblCordInfo->viewFont().pointSize; }
