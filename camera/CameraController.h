#pragma once

#include "camera/AlertPresenter.h"
#include "camera/ExposureFilter.h"
#include "camera/FilterGroup.h"
#include "camera/ImageView.h"
#include "camera/MicrophoneFeed.h"
#include "camera/MovieWriter.h"
#include "camera/PreviewHandoff.h"
#include "camera/PreviewView.h"
#include "camera/SaturationFilter.h"
#include "camera/TransformFilter.h"
#include "platform/CameraSource.h"
#include "platform/Services.h"
#include "platform/Torch.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class AssetCache;

// The one object that drives the camera: the camera source, the filter
// chain between it and the preview (saturation, then the transform that is
// the digital zoom, then the exposure that is the digital gain), the
// device's exposure modes, torch and focus point, and the movie writer
// while a video is recorded. Every operation is for the main loop; the
// still handler runs on the camera source's thread.
class CameraController {
public:
    using Maker = std::function<std::unique_ptr<CameraController>()>;
    // The processed still as JPEG data, or no data and the camera's error.
    using CaptureHandler = std::function<void(std::vector<uint8_t> jpeg, std::optional<std::string> error)>;

    // Keeps the shared controller for as long as it is open: the
    // application opens one for its run, tests their own. Scopes nest.
    class SharedScope {
    public:
        explicit SharedScope(Maker make);
        ~SharedScope();
        SharedScope(const SharedScope&) = delete;
        SharedScope& operator=(const SharedScope&) = delete;

    private:
        friend class CameraController;
        Maker make_;
        std::unique_ptr<CameraController> instance_;
        std::atomic<CameraController*> made_{nullptr};
        SharedScope* previous_;
    };

    // The open scope's controller, made by its maker on the first call (two
    // first callers get the same one); MissingService while no scope is open.
    static CameraController* sharedController();

    // `assets` and `alerts` must outlive the controller.
    CameraController(const platform::Services& services, AssetCache& assets, AlertPresenter& alerts);
    ~CameraController();
    CameraController(const CameraController&) = delete;
    CameraController& operator=(const CameraController&) = delete;

    // Makes the rear camera source in 1280x720, portrait and unmirrored,
    // reads its ISO range once, builds the chain into `view` (which must
    // outlive the controller) and starts capture. Once. A source that fails,
    // from the start or later, is logged once with its reason, which `view`
    // shows.
    void initializeCamera(PreviewView& view);

    // Modes 0 (Norm), 1 (High) and 2 (Max) put the device into custom
    // exposure; any other mode is only stored. The device ends in the mode
    // last stored, also when modes change while a commit is under way.
    void setNvMode(int32_t mode);
    int32_t nvMode() const { return nvMode_; }

    // The chain anew, at saturation 1, zoom 1 and gain 0; capture restarts.
    void colorModeFilters();
    void refreshCamera();

    // Without a flash only the state flips.
    void switchFlash();
    bool isFlashOn() const { return isFlashOn_; }

    // The other camera, mirrored when it is the front one; on a tablet
    // (a screen at least 768 points wide) in the photo preset.
    void rotateCamera();

    // Focuses at a tap at (x, y) points in the preview view.
    void renderViewTap(double x, double y);

    // A still through the whole chain, as the preview shows it.
    void captureImage(CaptureHandler handler);

    // Starts a recording, or stops the running one: the movie's last frame
    // goes to `imageView` (which must outlive the saving), the movie into
    // the library and then the album, and failures to `alerts`. A movie the
    // library does not take is kept beside the temporaries, out of the
    // launch's sweep (keepUnsavedMovie), and its path logged. Each recording
    // has a temporary file of its own, so a new one may start while the last
    // is still being saved, and both are kept.
    void recordVideo(ImageView& imageView);
    bool isRecording() const { return isRecording_; }
    // "HH:MM:SS" of the running or last recording.
    std::string duration() const;
    // For the application's quit: stops a running recording as recordVideo
    // would (its last frame to the view its start was given), then tells
    // `done` on the main loop, never before this returns, once no stopped
    // recording is still being saved (its last frame, the library's copy and
    // the album's), or once `bound` has passed on the loop's clock, logging
    // how many were left. A later call replaces the earlier's `done`.
    void whenSaved(platform::RunLoop::Duration bound, std::function<void()> done);

    // Why the camera cannot deliver, once its source has failed; none before
    // initializeCamera.
    std::optional<std::string> cameraFailure() const;
    // None before initializeCamera.
    platform::CameraSource* fetchVideoCamera() const { return videoCamera_.get(); }
    std::shared_ptr<ExposureFilter> exposureFilter() const { return exposureFilter_; }
    std::shared_ptr<TransformFilter> transformFilter() const { return transformFilter_; }
    std::shared_ptr<SaturationFilter> saturationFilter() const { return saturationFilter_; }
    platform::IsoRange isoRange() const { return isoRange_; }

    PreviewView* renderView() const { return renderView_; }
    void setRenderView(PreviewView* view) { renderView_ = view; }
    const std::string& moviePath() const { return moviePath_; }
    void setMoviePath(std::string path) { moviePath_ = std::move(path); }

private:
    class ViewTarget;

    void applyNvMode();
    void cameraFailed(const std::string& why);
    void startRecording(ImageView& imageView);
    void stopRecording(ImageView& imageView);
    void showLastFrame(ImageView& imageView, const std::optional<RasterImage>& frame, const std::string& why);
    void saveMovie(const std::string& path);
    void keepUnsaved(const std::string& path);
    void albumWritten(const std::string& path, const std::optional<std::string>& albumPath,
                      const std::optional<std::string>& error);
    void saveEnded();
    void tellSaved();
    // Puts a task on the main loop, from any thread; it does not run once
    // the controller is gone.
    std::function<void(std::function<void()>)> mainLoopPoster() const;

    const platform::Services& services_;
    AssetCache& assets_;
    AlertPresenter& alerts_;
    std::unique_ptr<platform::Torch> torch_;

    std::unique_ptr<platform::CameraSource> videoCamera_;
    std::shared_ptr<FilterGroup> nightVisionCameraFilterGroup_;
    std::shared_ptr<SaturationFilter> saturationFilter_;
    std::shared_ptr<TransformFilter> transformFilter_;
    std::shared_ptr<ExposureFilter> exposureFilter_;
    PreviewView* renderView_ = nullptr;
    std::unique_ptr<ViewTarget> viewTarget_;
    std::shared_ptr<PreviewHandoff> preview_;
    // The running or last recording's, and those still finishing.
    std::shared_ptr<MovieWriter> movieWriter_;
    // The view the running recording's last frame goes to when the quit
    // stops it.
    ImageView* recordingView_ = nullptr;
    std::vector<std::shared_ptr<MovieWriter>> finishing_;
    // Recordings stopped and not yet in the library and the album, or failed.
    int savesInFlight_ = 0;
    std::function<void()> whenSaved_;
    std::optional<platform::RunLoop::TimerId> saveDeadline_;
    // Asked for when the controller goes, so that a finishing writer's grab
    // of its last frame gives up at once instead of holding up the exit, and
    // what it posted to the main loop does not run.
    std::stop_source stopping_;
    std::unique_ptr<MicrophoneFeed> microphone_;
    std::string moviePath_;
    platform::IsoRange isoRange_;
    int32_t nvMode_ = 0;
    bool isFlashOn_ = false;
    bool isRecording_ = false;
};
