/*
 * Turns a tap on the capture button into a recording toggle or into a chain of asynchronous steps
 * that ends in a stored, stamped JPEG. The chain runs from the camera's callback, by a post to the
 * main loop, to the description dialog, whose answer starts the composing and saving. The
 * description and error dialogs share one slot, so only one is open at a time. The orientation
 * code is worked out as the capture starts, and later steps read it back from the shared context.
 * Work queued on the loop carries a stop token, because it can come due after the flow is gone.
 */
#include "ui/camera/CaptureFlow.h"

#include "camera/CameraController.h"
#include "core/CompassInfo.h"
#include "core/HKCoreBase.h"
#include "media/ALAssetsLibrary.h"
#include "media/AssetCache.h"
#include "media/ExifWriter.h"
#include "media/HKFileUtility.h"
#include "platform/AlbumWriter.h"
#include "platform/HeadingOrientation.h"
#include "platform/Log.h"
#include "settings/AppManager.h"
#include "ui/camera/NightVisionControls.h"
#include "ui/camera/StampRenderer.h"
#include "units/DateFormatter.h"

#include <QImage>
#include <QPixmap>

#include <filesystem>

namespace {

constexpr int kStampQuality = 100;
constexpr auto kTimeLoop = std::chrono::seconds(1);

// The wall-clock time in the screen's time zone, as EXIF keeps it.
std::optional<std::chrono::local_seconds> localTime(const platform::Services& services)
{
    // The instant is printed in the screen's zone and the text read back as if it were UTC, which
    // keeps the clock's digits and drops the zone. With a zone two hours ahead, 12:00:00 UTC
    // prints as 14:00:00 and returns as local 14:00:00. Either step failing gives no time.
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

}  // namespace

CaptureFlow::CaptureFlow(CameraScreenContext context, const NightVisionControls& controls, AssetCache& assets)
    : context_(context), services_(context.services), controls_(controls), assets_(assets)
{
    NightVisionControlsView& view = *context.views.controls;
    view.captureButton().setTapAction([this](PointButton*) { captureMedia(); });
    // A red dot at the left of the time, in the panel's own height.
    const PointRect panel = view.viewTime().frame();
    // One dot's width in from the left and the top, the dot is centred vertically: a panel 30
    // points high gives a 10-point dot from 10 to 20.
    const double dot = panel.height / 3;
    indicator_ = new PointView(&view.viewTime());
    indicator_->setFrame({dot, dot, dot, dot});
    indicator_->setBackgroundColor(QColor(230, 30, 30));
    indicator_->setCornerRadius(dot / 2);
    indicator_->hide();
}

CaptureFlow::~CaptureFlow()
{
    // Queued callbacks hold tokens of this source and test them before they touch `this`.
    stop_.request_stop();
    // The dialog's callback holds `this`, so an open dialog must go with the flow. The QPointer is
    // already null if the parent view deleted the dialog first, which avoids a second delete.
    if (dialog_)
        delete dialog_.data();
}

void CaptureFlow::captureMedia()
{
    if (controls_.videoCaptureMode())
        captureVideo();
    else
        capturePhoto();
}

bool CaptureFlow::isCapturing() const { return context_.camera.isRecording(); }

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
    // An orientation outside the four cases keeps the earlier code: with 2 recorded, the next
    // photo is still landscape left.
    default:
        return current;
    }
}

void CaptureFlow::captureVideo()
{
    context_.views.controls->lblTime().setText("00:00:00");
    // The same call starts and stops a recording, so the state is read back from the camera
    // afterwards to decide whether the dot shows and the time loop runs.
    context_.camera.recordVideo(*context_.views.previewImageView);
    indicator_->setVisible(isCapturing());
    showVideoDuration();
}

void CaptureFlow::showVideoDuration()
{
    // This ends the loop: the first tick after a recording has stopped neither updates the label
    // nor schedules another.
    if (!isCapturing())
        return;
    context_.views.controls->lblTime().setText(QString::fromStdString(context_.camera.duration()));
    services_.loop().scheduleAfter(kTimeLoop, [this, stop = stop_.get_token()] {
        if (!stop.stop_requested())
            showVideoDuration();
    });
}

void CaptureFlow::capturePhoto()
{
    RecordedOrientation& orientation = context_.orientation;
    orientation.currentOriantation = photoOrientation(orientation.screenOriantation, orientation.currentOriantation);
    platform::RunLoop& loop = services_.loop();
    // The callback may run on the camera's thread, so there it uses only its own captures, the
    // loop among them, and does not go through `this`. The token is tested on the main loop, where
    // the flow is also destroyed, so the flow cannot go between the test and the call.
    context_.camera.captureImage(
        [this, &loop, stop = stop_.get_token()](std::vector<uint8_t> jpeg, std::optional<std::string> error) {
            loop.post([this, stop, jpeg = std::move(jpeg), error = std::move(error)]() mutable {
                if (!stop.stop_requested())
                    stillArrived(std::move(jpeg), error);
            });
        });
}

void CaptureFlow::stillArrived(std::vector<uint8_t> jpeg, const std::optional<std::string>& error)
{
    // An empty JPEG without an error counts as a failure too, and gets the fallback message.
    if (error || jpeg.empty())
        return showError(error.value_or("The camera gave no picture."));
    // A still that arrives while a dialog is open is dropped, and the open dialog is left as it
    // is.
    if (dialog_)
        return;
    // The callback owns the still until the dialog is answered. OK stands last so that Return in
    // the field means OK; Skip discards what was typed.
    dialog_ = new CaptureDialog(*context_.views.root, "Description", "", "Description", {"Skip", "OK"},
                                [this, jpeg = std::move(jpeg)](const QString& button, const QString& text) {
                                    // The slot is cleared before saving because the answered
                                    // dialog exists until the event loop deletes it. Otherwise an
                                    // error raised by saveImage would find the slot taken and only
                                    // be logged.
                                    dialog_ = nullptr;
                                    saveImage(jpeg, button == "OK" ? text.toStdString() : "");
                                });
}

void CaptureFlow::showError(const std::string& message)
{
    platform::log("Capture failed: " + message);
    if (dialog_)
        return;
    dialog_ = new CaptureDialog(*context_.views.root, "Error", QString::fromStdString(message), "", {"OK"},
                                [this](const QString&, const QString&) { dialog_ = nullptr; });
}

CaptureFlow::Stamp CaptureFlow::stampFor(int64_t orientation) const
{
    const CameraScreenViews& v = context_.views;
    // Codes 0 and 1 share the portrait stamp, 2 and 3 the landscape one.
    if (orientation > 1)
        return {v.photoLand.viewPhotoLand, v.photoLand.imgPhotoLand, v.photoLand.lblTitlePhotoLand};
    return {v.photo.viewPhoto, v.photo.imgPhoto, v.photo.lblTitlePhoto};
}

void CaptureFlow::saveImage(const std::vector<uint8_t>& data, const std::string& description)
{
    // A photo of made-up readings says so in its stamp and in its tags.
    const std::string title = !context_.readingsMadeUp() ? description
                              : description.empty()      ? "DEMO"
                                                         : "DEMO - " + description;
    QImage still;
    if (!still.loadFromData(data.data(), static_cast<int>(data.size()), "JPEG"))
        return showError("The picture could not be read.");
    // The photo view's frame sets the shape the still is fitted to, so the stamp has to be chosen
    // before the still is framed.
    const Stamp stamp = stampFor(currentOriantation());
    const PointRect frame = stamp.photo->frame();
    stamp.photo->setImage(
        QPixmap::fromImage(StampRenderer::framedStill(still, QSizeF(frame.width, frame.height), currentOriantation())));
    stamp.title->setText(QString::fromStdString(title));
    stamp.title->setVisible(!title.empty());

    // Rendering draws the stamp view as it stands, so the picture and the title must be in place
    // by now.
    std::optional<std::vector<uint8_t>> jpeg =
        StampRenderer::jpeg(StampRenderer::imageWithView(*stamp.view), kStampQuality);
    if (!jpeg)
        return showError("The photo could not be made.");
    // A photo without its tags is still worth keeping.
    const PhotoMetadata metadata = photoMetadata(title);
    if (std::optional<std::vector<uint8_t>> tagged = ExifWriter::write(*jpeg, metadata))
        jpeg = std::move(tagged);

    // Capture is paused while the photo is stored and resumed before the result is looked at, so a
    // failed save resumes it as well. Without a source both steps are skipped.
    platform::CameraSource* source = context_.camera.fetchVideoCamera();
    if (source)
        source->pauseCameraCapture();
    // The callback refers to locals of this function, so it relies on running before this call
    // returns.
    ALAssetsLibrary(assets_).saveLocalRepositoryImageData(*jpeg, static_cast<int32_t>(currentOriantation()),
                                                          [&](const std::optional<MediaError>& error) {
                                                              if (source)
                                                                  source->resumeCameraCapture();
                                                              if (error)
                                                                  return showError(error->message());
                                                              stored(*jpeg, metadata);
                                                          });
}

void CaptureFlow::stored(const std::vector<uint8_t>& jpeg, const PhotoMetadata& metadata)
{
    const std::optional<std::string> path = assets_.lastAssetPath();
    context_.views.previewImageView->showFile(HKFileUtility::getThumbNailForPath(path));
    std::string why;
    // A failed album copy is only logged: the library already holds the photo, and the saved
    // action is still told.
    if (!platform::AlbumWriter(services_.folders.album.get()).writePhoto(jpeg, services_.now(), why))
        platform::log(why);
    if (photoSaved_ && path)
        photoSaved_(std::filesystem::path(*path).filename().string(), metadata);
}

// saveImage calls this once the description is answered, so the time, fix and heading are those of
// the save, not of the tap.
PhotoMetadata CaptureFlow::photoMetadata(const std::string& description) const
{
    PhotoMetadata metadata;
    metadata.description = description;
    metadata.captured = localTime(services_);
    const HKCoreBase& hub = context_.hub;
    // The fix that the stamp shows.
    const std::optional<ShownFix::Values>& fix = context_.shownFix.values();
    // Position is recorded only when the fix has values, a known age and an accuracy that is not
    // negative. Its time is counted back from now: a fix 5 seconds old at 12:00:05 is tagged
    // 12:00:00.
    if (const std::optional<std::chrono::seconds> age = context_.shownFix.age();
        fix && age && fix->horizontalAccuracy >= 0) {
        metadata.latitude = fix->latitude;
        metadata.longitude = fix->longitude;
        metadata.altitude = fix->altitude;
        metadata.horizontalAccuracy = fix->horizontalAccuracy;
        // The record carries no time of its own: it is as old as its arrival.
        metadata.gpsTime = services_.now() - *age;
    }
    if (const CompassInfo* compass = hub.cInfo()) {
        const bool trueNorth = AppManager::sharedInstance()->isTrueNorth();
        const double heading = trueNorth ? compass->trueHeading() : compass->magneticHeading();
        // A negative heading leaves the direction out, with no fallback from true to magnetic; 0
        // is north and is kept.
        if (heading >= 0) {
            metadata.imageDirection = heading;
            metadata.directionReference =
                trueNorth ? PhotoMetadata::DirectionReference::True : PhotoMetadata::DirectionReference::Magnetic;
        }
    }
    return metadata;
}
