#include "ui/camera/CaptureFlow.h"

#include "camera/CameraController.h"
#include "core/CompassInfo.h"
#include "core/HKCoreBase.h"
#include "core/LocationInfo.h"
#include "media/ALAssetsLibrary.h"
#include "media/AssetCache.h"
#include "media/ExifWriter.h"
#include "media/HKFileUtility.h"
#include "platform/HeadingOrientation.h"
#include "platform/Log.h"
#include "platform/album/AlbumWriter.h"
#include "settings/AppManager.h"
#include "ui/camera/CameraViewController.h"
#include "ui/camera/StampRenderer.h"
#include "units/DateFormatter.h"

#include <QPixmap>

namespace {

constexpr int kStampQuality = 100;
constexpr auto kTimeLoop = std::chrono::seconds(1);

// The wall-clock time in the screen's time zone, as EXIF keeps it.
std::optional<std::chrono::local_seconds> localTime(const platform::Services& services)
{
    const char* const pattern = "yyyy-MM-dd HH:mm:ss";
    const std::optional<std::string> there =
        DateFormatter(pattern, "en_US_POSIX", services.timeZoneId).stringFromDate(services.now());
    if (!there)
        return std::nullopt;
    const auto read = DateFormatter(pattern, "en_US_POSIX", "UTC").dateFromString(*there);
    if (!read)
        return std::nullopt;
    return std::chrono::local_seconds(std::chrono::duration_cast<std::chrono::seconds>(read->time_since_epoch()));
}

bool hasFix(const LocationInfo& info)
{
    return info.latitude() != -1 && info.longitude() != -1 && info.horizontalAccuracy() >= 0;
}

}  // namespace

CaptureFlow::CaptureFlow(const platform::Services& services, CameraViewController& screen, AssetCache& assets)
    : services_(services), screen_(screen), assets_(assets)
{
    NightVisionControlsView& controls = *screen.views().controls;
    controls.captureButton().setTapAction([this](PointButton*) { captureMedia(); });
    // A red dot at the left of the time, in the panel's own height.
    const PointRect panel = controls.viewTime().frame();
    const double dot = panel.height / 3;
    indicator_ = new PointView(&controls.viewTime());
    indicator_->setFrame({dot, dot, dot, dot});
    indicator_->setBackgroundColor(QColor(230, 30, 30));
    indicator_->setCornerRadius(dot / 2);
    indicator_->hide();
}

CaptureFlow::~CaptureFlow()
{
    if (dialog_)
        delete dialog_.data();
}

void CaptureFlow::captureMedia()
{
    if (screen_.controls()->videoCaptureMode())
        captureVideo();
    else
        capturePhoto();
}

bool CaptureFlow::isCapturing() const { return screen_.cameraController()->isRecording(); }

int64_t CaptureFlow::photoOrientation(int64_t screenOrientation, int64_t current)
{
    switch (screenOrientation) {
    case platform::kOrientationPortrait:
        return 0;
    case platform::kOrientationPortraitUpsideDown:
        return 1;
    case platform::kOrientationLandscapeLeft:
        return 2;
    case platform::kOrientationLandscapeRight:
        return 3;
    default:
        return current;
    }
}

void CaptureFlow::captureVideo()
{
    NightVisionControlsView& controls = *screen_.views().controls;
    controls.lblTime().setText("00:00:00");
    screen_.cameraController()->recordVideo(*screen_.views().previewImageView);
    indicator_->setVisible(isCapturing());
    showVideoDuration();
}

void CaptureFlow::showVideoDuration()
{
    if (!isCapturing())
        return;
    screen_.views().controls->lblTime().setText(QString::fromStdString(screen_.cameraController()->duration()));
    services_.loop().scheduleAfter(kTimeLoop, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock())
            showVideoDuration();
    });
}

void CaptureFlow::capturePhoto()
{
    currentOriantation_ = photoOrientation(screen_.screenOriantation(), currentOriantation_);
    platform::RunLoop& loop = services_.loop();
    screen_.cameraController()->captureImage(
        [this, &loop, alive = std::weak_ptr<bool>(alive_)](std::vector<uint8_t> jpeg,
                                                           std::optional<std::string> error) {
            loop.post([this, alive, jpeg = std::move(jpeg), error = std::move(error)]() mutable {
                if (alive.lock())
                    stillArrived(std::move(jpeg), error);
            });
        });
}

void CaptureFlow::stillArrived(std::vector<uint8_t> jpeg, const std::optional<std::string>& error)
{
    if (error || jpeg.empty())
        return showError(error.value_or("The camera gave no picture."));
    if (dialog_)
        return;
    dialog_ = new CaptureDialog(*screen_.views().root, "Description", "", "Description", {"Skip", "OK"},
                                [this, jpeg = std::move(jpeg)](const QString& button, const QString& text) {
                                    dialog_ = nullptr;
                                    saveImage(jpeg, button == "OK" ? text.toStdString() : "");
                                });
}

void CaptureFlow::showError(const std::string& message)
{
    platform::log("Capture failed: " + message);
    if (dialog_)
        return;
    dialog_ = new CaptureDialog(*screen_.views().root, "Error", QString::fromStdString(message), "", {"OK"},
                                [this](const QString&, const QString&) { dialog_ = nullptr; });
}

CaptureFlow::Stamp CaptureFlow::stampFor(int64_t orientation) const
{
    const CameraScreenViews& v = screen_.views();
    if (orientation > 1)
        return {v.photoLand.viewPhotoLand, v.photoLand.imgPhotoLand, v.photoLand.lblTitlePhotoLand};
    return {v.photo.viewPhoto, v.photo.imgPhoto, v.photo.lblTitlePhoto};
}

void CaptureFlow::saveImage(const std::vector<uint8_t>& data, const std::string& description)
{
    // A photo of made-up readings says so in its stamp and in its tags.
    const std::string title =
        !screen_.readingsMadeUp() ? description : description.empty() ? "DEMO" : "DEMO - " + description;
    QPixmap still;
    if (!still.loadFromData(data.data(), static_cast<uint>(data.size()), "JPEG"))
        return showError("The picture could not be read.");
    const Stamp stamp = stampFor(currentOriantation_);
    stamp.photo->setImage(still);
    stamp.title->setText(QString::fromStdString(title));
    stamp.title->setVisible(!title.empty());

    std::optional<std::vector<uint8_t>> jpeg = StampRenderer::jpeg(StampRenderer::imageWithView(*stamp.view), kStampQuality);
    if (!jpeg)
        return showError("The photo could not be made.");
    // A photo without its tags is still worth keeping.
    if (std::optional<std::vector<uint8_t>> tagged = ExifWriter::write(*jpeg, photoMetadata(title)))
        jpeg = std::move(tagged);

    platform::CameraSource* source = screen_.cameraController()->fetchVideoCamera();
    if (source)
        source->pauseCameraCapture();
    ALAssetsLibrary(assets_).saveLocalRepositoryImageData(
        *jpeg, static_cast<int32_t>(currentOriantation_), [&](const std::optional<MediaError>& error) {
            if (source)
                source->resumeCameraCapture();
            if (error)
                return showError(error->domain);
            stored(*jpeg);
        });
}

void CaptureFlow::stored(const std::vector<uint8_t>& jpeg)
{
    screen_.views().previewImageView->showFile(HKFileUtility::getThumbNailForPath(assets_.lastAssetPath()));
    std::string why;
    if (!platform::AlbumWriter(services_.folders.album.get()).writePhoto(jpeg, services_.now(), why))
        platform::log(why);
}

PhotoMetadata CaptureFlow::photoMetadata(const std::string& description) const
{
    PhotoMetadata metadata;
    metadata.description = description;
    metadata.captured = localTime(services_);
    const HKCoreBase& hub = *screen_.coreBase();
    const std::optional<std::chrono::seconds> age = screen_.fixAge();
    if (const LocationInfo* info = hub.lInfo(); info && age && hasFix(*info)) {
        metadata.latitude = info->latitude();
        metadata.longitude = info->longitude();
        metadata.altitude = info->altitude();
        metadata.horizontalAccuracy = info->horizontalAccuracy();
        // The record carries no time of its own: it is as old as its arrival.
        metadata.gpsTime = services_.now() - *age;
    }
    if (const CompassInfo* compass = hub.cInfo()) {
        const bool trueNorth = AppManager::sharedInstance()->isTrueNorth();
        const double heading = trueNorth ? compass->trueHeading() : compass->magneticHeading();
        if (heading >= 0) {
            metadata.imageDirection = heading;
            metadata.directionReference =
                trueNorth ? PhotoMetadata::DirectionReference::True : PhotoMetadata::DirectionReference::Magnetic;
        }
    }
    return metadata;
}
