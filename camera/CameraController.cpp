/*
 * Runs the camera from the main loop: frames go from the source through the filter group to the
 * preview and, during a recording, also to a movie writer. Stopping a recording starts a chain of
 * steps: the writer finishes, the last frame is grabbed, the main loop shows it and hands the
 * movie to the library, a work task copies it to the album, and the main loop reports the result
 * and removes the temporary file. Results come back through mainLoopPoster, which drops them once
 * the controller is going. savesInFlight_ counts each recording from its stop to the end of that
 * chain, and whenSaved waits on it.
 */
#include "camera/CameraController.h"

#include "camera/MovieFrameSize.h"
#include "camera/RecordingTime.h"
#include "camera/TemporaryMovies.h"
#include "media/ALAssetsLibrary.h"
#include "media/JpegCodec.h"
#include "media/VideoFrameGrab.h"
#include "platform/AlbumWriter.h"
#include "platform/Log.h"
#include "platform/StopToken.h"

#include <sys/utsname.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

namespace fs = std::filesystem;
using platform::CapturePreset;

constexpr float kNormIsoFactor = 0.333f;
constexpr float kHighIsoFactor = 0.8f;
// Value over timescale, as in the camera format's longest exposure: 1/64 s is about 16 ms, 1/12 s
// about 83 ms.
constexpr platform::ExposureTime kNormExposure{1, 64};
constexpr platform::ExposureTime kHighExposure{1, 12};
constexpr double kTabletWidthPoints = 768;
constexpr double kSmallPhoneHeightPoints = 480;
// Media times are counted in 600ths of a second.
constexpr double kMediaTimescale = 600;
constexpr int kStillQuality = 95;

// The device model text. Linux machines have none of the kind the high
// preset is kept for, so that rule never holds here.
constexpr std::string_view kDeviceModel = "";

// Held while a scope's controller is made, so two first callers cannot both run the maker.
std::mutex sharedMutex;
std::atomic<CameraController::SharedScope*> openScope{nullptr};

CapturePreset presetFor(const platform::Screen& screen)
{
    return kDeviceModel.starts_with("iPhone") && screen.heightPoints == kSmallPhoneHeightPoints
               ? CapturePreset::High
               : CapturePreset::Preset1280x720;
}

std::string machineIdentifier()
{
    // When uname fails the identifier is empty, and the movie size is then chosen without a
    // machine name.
    utsname names{};
    return ::uname(&names) == 0 ? std::string(names.machine) : std::string();
}

// The processed still as JPEG data, or none and why not.
std::optional<std::vector<uint8_t>> processedJpeg(FilterGroup& group, const platform::VideoFrame& still,
                                                  std::string& error)
{
    const platform::SharedFrame processed = group.processedFrame(still);
    if (!processed) {
        error = "the still could not be processed";
        return std::nullopt;
    }
    auto jpeg =
        JpegCodec::encodeRgba(processed->pixels, processed->width, processed->height, processed->stride, kStillQuality);
    if (!jpeg)
        error = "the still could not be encoded";
    return jpeg;
}

}  // namespace

// The preview view as the hand-off's target, on the main loop.
class CameraController::ViewTarget : public FrameTarget {
public:
    explicit ViewTarget(PreviewView& view) : view_(view) {}
    void newFrame(const platform::SharedFrame& frame) override { view_.showFrame(frame); }

private:
    PreviewView& view_;
};

// The exchange opens this scope and remembers the one before it in a single step, which makes the
// scopes a stack.
CameraController::SharedScope::SharedScope(Maker make) : make_(std::move(make)), previous_(openScope.exchange(this)) {}

// Scopes must close in the reverse order of opening, or openScope would be left pointing at a
// closed one. The controller itself is destroyed after this body, when sharedController already
// answers for the outer scope.
CameraController::SharedScope::~SharedScope() { openScope = previous_; }

CameraController* CameraController::sharedController()
{
    SharedScope* scope = openScope;
    if (!scope)
        throw platform::MissingService("camera controller");
    // The acquire pairs with the release store below, so a thread that sees the pointer also sees
    // a fully built controller, without taking the lock.
    if (CameraController* made = scope->made_.load(std::memory_order_acquire))
        return made;
    std::lock_guard lock(sharedMutex);
    // Another thread may have made it while this one waited for the lock; the mutex already orders
    // the two, so a relaxed load is enough.
    if (CameraController* made = scope->made_.load(std::memory_order_relaxed))
        return made;
    // The maker runs with the lock held and so must not call sharedController, which would
    // deadlock. If it throws, made_ stays null and the next call tries again.
    scope->instance_ = scope->make_();
    scope->made_.store(scope->instance_.get(), std::memory_order_release);
    return scope->instance_.get();
}

CameraController::CameraController(const platform::Services& services, AssetCache& assets, AlertPresenter& alerts)
    : services_(services), assets_(assets), alerts_(alerts), torch_(services.makeTorch())
{
}

CameraController::~CameraController()
{
    // Comes first, so that frame grabs give up and posted tasks are dropped before any member they
    // use is destroyed. The writers in finishing_ wait for their completions when destroyed, and
    // this keeps that wait short.
    stopping_.request_stop();
    // The timer's callback captures `this`, so it must not fire after the controller is gone.
    if (saveDeadline_)
        services_.loop().cancel(*saveDeadline_);
    microphone_.reset();
    if (videoCamera_) {
        videoCamera_->stopCameraCapture();
        videoCamera_->setFrameHandler(nullptr);
    }
}

std::function<void(std::function<void()>)> CameraController::mainLoopPoster() const
{
    // Captures the loop and the stop token, not `this`, so the returned function can still be
    // called from a task that outlives the controller.
    return [&loop = services_.loop(), stop = stopping_.get_token()](std::function<void()> task) {
        platform::postUnlessStopped(loop, stop, std::move(task));
    };
}

void CameraController::initializeCamera(PreviewView& view)
{
    renderView_ = &view;
    view.setTapHandler([this](double x, double y) { renderViewTap(x, y); });
    videoCamera_ = services_.makeCameraSource(presetFor(services_.screen), platform::CameraPosition::Back);
    videoCamera_->setOutputImageOrientation(platform::ImageOrientation::Portrait);
    videoCamera_->setHorizontallyMirrorFrontFacingCamera(false);
    videoCamera_->setHorizontallyMirrorRearFacingCamera(false);
    // Values chosen while a commit was under way wait for its completion.
    videoCamera_->setExposureCompletionHandler([this] { applyNvMode(); });
    videoCamera_->setFailureHandler([this](const std::string& why) { cameraFailed(why); });
    // Kept for modes 0 and 1, which place their ISO within this range.
    isoRange_ = videoCamera_->isoRange();
    setNvMode(0);
    colorModeFilters();
}

void CameraController::cameraFailed(const std::string& why)
{
    platform::log("Camera unavailable: " + why);
    if (renderView_)
        renderView_->showUnavailable(why);
}

std::optional<std::string> CameraController::cameraFailure() const
{
    return videoCamera_ ? videoCamera_->failure() : std::nullopt;
}

void CameraController::setNvMode(int32_t mode)
{
    if (mode == nvMode_)
        return;
    // Stored even when nothing can be applied yet; applyNvMode reads the member, not an argument.
    nvMode_ = mode;
    applyNvMode();
}

void CameraController::applyNvMode()
{
    // A running commit is left alone. Its completion handler calls this method again, which then
    // picks up whatever mode is stored by that time.
    if (!videoCamera_ || videoCamera_->isExposureInFlight())
        return;
    platform::CameraSource& camera = *videoCamera_;
    // Linear between the ends: for a range of 100 to 1600, mode 0 gives 100 + 1500 · 0.333 = 599.5
    // and mode 1 gives 1300.
    const auto between = [this](float factor) { return isoRange_.low + (isoRange_.high - isoRange_.low) * factor; };
    switch (nvMode_) {
    case 0:
        camera.setPendingISO(between(kNormIsoFactor));
        camera.setPendingExposureTime(kNormExposure);
        break;
    case 1:
        camera.setPendingISO(between(kHighIsoFactor));
        camera.setPendingExposureTime(kHighExposure);
        break;
    case 2: {
        // Mode 2 asks for the active format's limits at the time of the call, not the range read
        // at set-up, because the format may have changed since.
        const platform::CameraFormat format = camera.activeFormat();
        camera.setPendingISO(format.maxISO);
        camera.setPendingExposureTime(
            {int32_t(format.maxExposureDuration.value), format.maxExposureDuration.timescale});
        break;
    }
    default:
        // Returns before the commit, so an unknown mode leaves the device's exposure as it was.
        return;
    }
    camera.commitExposure();
}

void CameraController::colorModeFilters()
{
    if (!videoCamera_)
        return;
    // Capture stops and the handler goes before the old chain is taken apart, so no new frame is
    // sent into it meanwhile.
    videoCamera_->stopCameraCapture();
    videoCamera_->setFrameHandler(nullptr);
    if (nightVisionCameraFilterGroup_)
        nightVisionCameraFilterGroup_->removeAllTargets();

    auto group = std::make_shared<FilterGroup>();
    saturationFilter_ = std::make_shared<SaturationFilter>();
    saturationFilter_->setSaturation(1.0f);
    transformFilter_ = std::make_shared<TransformFilter>();
    transformFilter_->setAffineTransform(AffineTransform::scale(1, 1));
    exposureFilter_ = std::make_shared<ExposureFilter>();
    exposureFilter_->setExposure(0.0f);
    // Linked from the end backwards; frames run saturation, transform, exposure. The group needs
    // both ends: the filter that receives its input and the one whose output goes to its targets.
    transformFilter_->addTarget(exposureFilter_);
    saturationFilter_->addTarget(transformFilter_);
    group->setInitialFilters({saturationFilter_});
    group->setTerminalFilter(exposureFilter_);
    nightVisionCameraFilterGroup_ = group;

    // The handler owns a share of the group, so the chain lives as long as frames can arrive,
    // whatever the member points to.
    videoCamera_->setFrameHandler([group](const platform::SharedFrame& frame) { group->newFrame(frame); });
    if (renderView_) {
        // The old hand-off refers to the old view target, so it is released before that target is
        // replaced.
        preview_.reset();
        viewTarget_ = std::make_unique<ViewTarget>(*renderView_);
        preview_ = std::make_shared<PreviewHandoff>(services_.loop(), *viewTarget_);
        group->addTarget(preview_);
    }
    videoCamera_->startCameraCapture();
}

void CameraController::refreshCamera()
{
    if (!videoCamera_)
        return;
    videoCamera_->stopCameraCapture();
    videoCamera_->startCameraCapture();
}

void CameraController::switchFlash()
{
    if (torch_->hasFlash())
        torch_->setTorchMode(isFlashOn_ ? platform::TorchMode::Off : platform::TorchMode::On);
    isFlashOn_ = !isFlashOn_;
}

void CameraController::rotateCamera()
{
    if (!videoCamera_)
        return;
    videoCamera_->rotateCamera();
    // Asked after the rotation, so this is the camera now in use.
    if (videoCamera_->cameraPosition() == platform::CameraPosition::Front)
        videoCamera_->setHorizontallyMirrorFrontFacingCamera(true);
    else
        videoCamera_->setHorizontallyMirrorRearFacingCamera(false);
    if (services_.screen.widthPoints >= kTabletWidthPoints)
        videoCamera_->setCaptureSessionPreset(CapturePreset::Photo);
}

void CameraController::renderViewTap(double x, double y)
{
    if (!videoCamera_ || !renderView_)
        return;
    // Points become fractions of the view: a tap at x = 160 in a view 320 wide gives 0.5.
    videoCamera_->setFocusPointOfInterest({x / renderView_->frameWidth(), y / renderView_->frameHeight()});
}

void CameraController::captureImage(CaptureHandler handler)
{
    if (!videoCamera_)
        return handler({}, "the camera is not set up");
    // Holds the group itself and not `this`, so a still that arrives after colorModeFilters has
    // built a new chain is processed by the chain it was requested with.
    videoCamera_->capturePhoto([group = nightVisionCameraFilterGroup_, handler = std::move(handler)](
                                   platform::SharedFrame still, std::optional<std::string> error) {
        if (!still)
            return handler({}, std::move(error));
        std::string why;
        std::optional<std::vector<uint8_t>> jpeg = processedJpeg(*group, *still, why);
        if (!jpeg)
            return handler({}, why);
        handler(std::move(*jpeg), std::nullopt);
    });
}

void CameraController::recordVideo(ImageView& imageView)
{
    if (!videoCamera_ || !renderView_)
        return;
    if (isRecording_)
        stopRecording(imageView);
    else
        startRecording(imageView);
}

void CameraController::startRecording(ImageView& imageView)
{
    isRecording_ = true;
    recordingView_ = &imageView;
    std::string why;
    moviePath_ = newTemporaryMovie(services_.folders.documents, why);
    if (moviePath_.empty())
        platform::log("Can not make the movie's file: " + why);
    // The last recording's picture may still be held while it is saved.
    videoCamera_->resumeCameraCapture();

    const MovieFrameSize size =
        MovieFrameSize::forPreview(renderView_->pixelWidth(), renderView_->pixelHeight(), machineIdentifier());
    std::unique_ptr<platform::AudioSource> microphone = services_.makeAudioSource();
    // Stays empty without a microphone, and then no feed is made. The format has to be read before
    // the microphone is moved into the feed.
    std::optional<AudioFormat> audio;
    if (microphone)
        audio = MicrophoneFeed::formatOf(*microphone);
    movieWriter_ = std::make_shared<MovieWriter>(moviePath_, size.width, size.height, audio);

    // The writer becomes one more target of the group beside the preview, so the movie gets the
    // same filtered frames.
    nightVisionCameraFilterGroup_->addTarget(movieWriter_);
    if (microphone)
        microphone_ = std::make_unique<MicrophoneFeed>(std::move(microphone), services_.loop(), movieWriter_);
    if (!movieWriter_->startRecording())
        platform::log("Can not start recording: " + movieWriter_->error().value_or(""));
}

void CameraController::stopRecording(ImageView& imageView)
{
    isRecording_ = false;
    // The feed ends before the writer is told to finish, so the sound stops first.
    microphone_.reset();
    const auto post = mainLoopPoster();
    MovieWriter* writer = movieWriter_.get();
    const std::string path = moviePath_;
    // Kept until its completion is back on the main loop, also when a new
    // recording starts meanwhile; its destructor waits for the completion,
    // so the raw pointer stays good inside it.
    finishing_.push_back(movieWriter_);
    // Balanced by exactly one saveEnded, either when the library refuses the movie or after the
    // album step. A new way out of this chain needs one too, or whenSaved would wait until its
    // bound.
    ++savesInFlight_;
    // The completion works on its captured copies and only passes `this` and the view on to the
    // posted task, which does not run once the controller is gone.
    writer->finishRecording(
        [this, post, writer, path, &imageView, stop = stopping_.get_token()](std::optional<std::string> error) {
            if (error)
                platform::log("Movie writer: " + *error);
            // Rounded to the nearest 600th: 2.5011 s is 1500.66 units, so 1501 / 600, about 2.5017
            // s.
            const double end = std::round(writer->duration() * kMediaTimescale) / kMediaTimescale;
            std::optional<RasterImage> frame = VideoFrameGrab::keyFrameNear(path, end, {}, stop);
            const std::string why = "no picture at " + std::to_string(end) + " s of " + path;
            post([this, writer, &imageView, frame = std::move(frame), why, path] {
                // The pointer is only compared here. The writer may live on in movieWriter_, from
                // which duration() still reads.
                std::erase_if(finishing_, [writer](const auto& kept) { return kept.get() == writer; });
                showLastFrame(imageView, frame, why);
                saveMovie(path);
            });
        });
    nightVisionCameraFilterGroup_->removeTarget(movieWriter_);
    // Capture resumes when the last frame is shown, when the library answers, or when the next
    // recording starts, whichever comes first.
    videoCamera_->pauseCameraCapture();
}

void CameraController::showLastFrame(ImageView& imageView, const std::optional<RasterImage>& frame,
                                     const std::string& why)
{
    if (!frame) {
        platform::log("Can not generate image for preview error: " + why);
        return;
    }
    imageView.setImage(*frame);
    videoCamera_->resumeCameraCapture();
}

void CameraController::saveMovie(const std::string& path)
{
    ALAssetsLibrary(assets_).saveLocalRepositoryVideoAtPath(path, [this, path](const std::optional<MediaError>& error) {
        videoCamera_->resumeCameraCapture();
        // A refusal ends the save here: the file is kept, no album copy is tried, and the count
        // goes down.
        if (error) {
            keepUnsaved(path);
            alerts_.showAlert("Error", error->message(), "OK");
            saveEnded();
            return;
        }
        // The copy runs as a work task to keep file writing off the main loop. `now` is taken when
        // the task is queued, so a delay before it runs does not change the time passed on.
        services_.work().post(
            [post = mainLoopPoster(), path, album = services_.folders.album, now = services_.now(), this] {
                std::string why;
                const std::optional<fs::path> copy = platform::AlbumWriter(album.get()).copyMovie(path, now, why);
                std::optional<std::string> albumPath;
                std::optional<std::string> error;
                if (copy)
                    albumPath = copy->string();
                else
                    error = why;
                post([this, path, albumPath, error] { albumWritten(path, albumPath, error); });
            });
    });
}

void CameraController::keepUnsaved(const std::string& path)
{
    std::string why;
    const std::string kept = keepUnsavedMovie(path, why);
    // An empty result means the movie could not be set aside; it then remains at its old path,
    // which is what gets logged.
    if (kept.empty())
        platform::log("Movie not in the library, left at " + path + ": " + why);
    else
        platform::log("Movie not in the library, kept at " + kept);
}

void CameraController::albumWritten(const std::string& path, const std::optional<std::string>& albumPath,
                                    const std::optional<std::string>& error)
{
    platform::log("AssetURL: " + (albumPath ? "file://" + *albumPath : std::string("(null)")));
    platform::log("Error: " + error.value_or("(null)"));
    if (error)
        alerts_.showAlert("Error", *error, "OK");
    std::error_code ignored;
    // Removed even when the album copy failed, because the library has already accepted the movie
    // by this step. A failed removal does not hold up the end of the save.
    fs::remove(path, ignored);
    saveEnded();
}

void CameraController::whenSaved(platform::RunLoop::Duration bound, std::function<void()> done)
{
    // Stopping comes before the count is checked, so the running recording is included in it.
    // recordingView_ is set whenever isRecording_ is true.
    if (isRecording_)
        stopRecording(*recordingView_);
    whenSaved_ = std::move(done);
    // An earlier call's deadline must not cut short the new one's bound.
    if (saveDeadline_)
        services_.loop().cancel(*saveDeadline_);
    saveDeadline_.reset();
    if (savesInFlight_ == 0) {
        // Posted instead of called, so `done` cannot run before this method has returned.
        mainLoopPoster()([this] { tellSaved(); });
        return;
    }
    saveDeadline_ = services_.loop().scheduleAfter(bound, [this] {
        // The timer has already fired, so its id is forgotten before tellSaved would try to cancel
        // it.
        saveDeadline_.reset();
        platform::log("Recordings not saved at quit: " + std::to_string(savesInFlight_));
        tellSaved();
    });
}

void CameraController::saveEnded()
{
    // The count drops whether or not anyone is waiting; only the last save to end tells the
    // waiter.
    if (--savesInFlight_ == 0 && whenSaved_)
        tellSaved();
}

void CameraController::tellSaved()
{
    if (saveDeadline_)
        services_.loop().cancel(*saveDeadline_);
    saveDeadline_.reset();
    // The member is emptied before the call, so `done` runs at most once, may itself call
    // whenSaved, and is not repeated by saves that end after the deadline.
    if (const std::function<void()> done = std::exchange(whenSaved_, nullptr))
        done();
}

std::string CameraController::duration() const
{
    // Zero before the first recording; after a stop the last writer is kept, so its length still
    // shows.
    return recordingTimeText(movieWriter_ ? movieWriter_->duration() : 0);
}
