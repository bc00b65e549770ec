#pragma once

#include "platform/RunLoop.h"
#include "platform/VideoFrame.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace platform {

enum class CameraPosition { Back, Front };

// The frame sizes a capture session is asked for. Photo and High leave the
// size to the device; the others name it (landscape, before orientation).
enum class CapturePreset { High, Photo, Preset1280x720, Preset640x480 };

// A frame size in pixels.
struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The frames every back-end asks its device for under `preset`, wide
// (landscape, before orientation). High and Photo, which a phone leaves to
// its device, are 1280x720 and 1920x1080 here.
FrameSize presetSize(CapturePreset preset);

// The shape the frames are wanted in. Device pictures keep the shape the
// device gives; the synthetic scene is drawn tall in portrait, wide otherwise.
enum class ImageOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// Seconds as a fraction of two 32-bit integers (1/64 s is {1, 64}).
struct ExposureTime {
    int32_t numerator = 0;
    int32_t denominator = 0;
    double seconds() const { return denominator > 0 ? double(numerator) / denominator : 0; }
};

// A duration as a value over a timescale (units per second).
struct MediaDuration {
    int64_t value = 0;
    int32_t timescale = 1;
    double seconds() const { return timescale > 0 ? double(value) / timescale : 0; }
};

struct IsoRange {
    float low = 0;
    float high = 0;
};

// What the device of the current position captures with now.
struct CameraFormat {
    float minISO = 0;
    float maxISO = 0;
    MediaDuration minExposureDuration;
    MediaDuration maxExposureDuration;
    int32_t width = 0;  // of the delivered frames
    int32_t height = 0;
};

struct CustomExposure {
    float iso = 0;
    ExposureTime duration;
};

// A point of the portrait preview: (0, 0) top left, (1, 1) bottom right.
struct FocusPoint {
    double x = 0.5;
    double y = 0.5;
};

// Frames from one capture device at a time (rear or front), with the
// device's exposure, focus and format. One class for every back-end: the
// pending-exposure bookkeeping, pause, mirroring and stills live here; a
// back-end supplies the device through the protected hooks.
//
// Threads: frames and stills arrive on a thread of the source's own, never
// on the main loop, one at a time and in order. Capture control (start,
// stop, pause, resume, the frame handler) may be called from any thread,
// also from inside the frame handler. Everything else, and every hook, is
// for the main loop; the exposure completion and the failure handler run
// there too. A source is destroyed on the main loop.
class CameraSource {
public:
    using FrameHandler = std::function<void(const SharedFrame&)>;
    // The frame, or none and why not.
    using StillHandler = std::function<void(SharedFrame still, std::optional<std::string> error)>;

    // The back-end attaches its device for `preset` and `position`.
    CameraSource(RunLoop& loop, CapturePreset preset, CameraPosition position);
    virtual ~CameraSource();
    CameraSource(const CameraSource&) = delete;
    CameraSource& operator=(const CameraSource&) = delete;

    // Capture. The handler is called with no lock of the caller's held;
    // once setFrameHandler returns, the old handler is never called again.
    void setFrameHandler(FrameHandler handler);
    void startCameraCapture();
    void stopCameraCapture();
    // Paused, frames stop reaching the handler (the preview freezes) while
    // the device keeps running; stills are still taken.
    void pauseCameraCapture();
    void resumeCameraCapture();
    bool isRunning() const { return running_; }
    bool isPaused() const { return paused_; }
    // The next frame the device gives, as it reached the handler (mirrored);
    // an error at once when capture is not running.
    void capturePhoto(StillHandler handler);

    // Set when the source cannot deliver (no device, a file that is no
    // movie, a device that vanished); capture has stopped then.
    std::optional<std::string> failure() const;
    // Told once, on the main loop, when the source fails while running.
    void setFailureHandler(std::function<void(const std::string&)> handler);

    // The device.
    CameraPosition cameraPosition() const { return position_; }
    // Re-attaches the device of the other position, if there is one.
    void rotateCamera();
    CapturePreset captureSessionPreset() const { return preset_; }
    // Re-attaches the device of the current position with the new preset.
    void setCaptureSessionPreset(CapturePreset preset);
    void setOutputImageOrientation(ImageOrientation orientation);
    ImageOrientation outputImageOrientation() const { return orientation_; }
    void setHorizontallyMirrorFrontFacingCamera(bool mirror) { mirrorFront_ = mirror; }
    void setHorizontallyMirrorRearFacingCamera(bool mirror) { mirrorRear_ = mirror; }
    bool horizontallyMirrorFrontFacingCamera() const { return mirrorFront_; }
    bool horizontallyMirrorRearFacingCamera() const { return mirrorRear_; }
    virtual CameraFormat activeFormat() const = 0;
    IsoRange isoRange() const;
    // Locks the device and sets the point where the device has a focus
    // point; false when the lock failed or the device has none.
    bool setFocusPointOfInterest(FocusPoint point);

    // Pending exposure. A value that equals the pending one (ISO within
    // 0.00001; times by cross-multiplication, both denominators at least 1)
    // is ignored. Commit does nothing unless something is pending and no
    // commit is in flight; else it locks the device, asks for the custom
    // exposure and unlocks. A failed lock keeps the values pending; the
    // device's completion clears the pending and in-flight marks together
    // (the values stay, as the base of the next change).
    void setPendingISO(float iso);
    void setPendingExposureTime(ExposureTime time);
    void commitExposure();
    float pendingISO() const { return pendingISO_; }
    ExposureTime pendingExposureTime() const { return pendingTime_; }
    bool isExposurePending() const { return isoPending_ || timePending_; }
    bool isExposureInFlight() const { return inFlight_; }
    // Told after each completion, once the marks are clear, so that values
    // set while the commit was in flight can be committed again.
    void setExposureCompletionHandler(std::function<void()> handler) { exposureCompleted_ = std::move(handler); }
    // What the device runs with since the last completion; none while it
    // is in automatic exposure (at the start and after re-attaching).
    std::optional<CustomExposure> customExposure() const { return customExposure_; }

protected:
    // Hooks for the back-end, all on the main loop except where told.
    virtual bool lockForConfiguration() = 0;
    virtual void unlockForConfiguration() = 0;
    // Between lock and unlock. The back-end clamps the values into the
    // active format's range and calls `done` on the main loop with what it
    // applied, once the device runs with it.
    virtual void setExposureModeCustom(const CustomExposure& wanted,
                                       std::function<void(const CustomExposure&)> done) = 0;
    virtual bool isFocusPointOfInterestSupported() const = 0;
    virtual void setFocusPoint(FocusPoint point) = 0;
    // Makes the device of `position` with `preset` the current one, in
    // automatic exposure; false (and nothing changed) when there is none.
    virtual bool attach(CameraPosition position, CapturePreset preset) = 0;
    // Any thread, serialised by the base; frames flow between the two.
    virtual void beginCapture() = 0;
    virtual void endCapture() = 0;

    // From the back-end's capture thread: one frame of the current device.
    void deliver(VideoFrame frame);
    bool isFrontNow() const { return frontNow_; }
    // From any thread: the device cannot go on; capture stops.
    void fail(const std::string& why);

    RunLoop& loop() const { return loop_; }

private:
    void committed(const CustomExposure& applied);

    RunLoop& loop_;
    // Main-loop state.
    CameraPosition position_ = CameraPosition::Back;
    CapturePreset preset_ = CapturePreset::High;
    float pendingISO_ = 0;
    ExposureTime pendingTime_;
    bool isoPending_ = false;
    bool timePending_ = false;
    bool inFlight_ = false;
    std::optional<CustomExposure> customExposure_;
    std::function<void()> exposureCompleted_;
    std::function<void(const std::string&)> failureHandler_;
    // Shared with the capture thread.
    std::atomic<bool> running_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> mirrorFront_{false};
    std::atomic<bool> mirrorRear_{false};
    std::atomic<bool> frontNow_{false};
    std::atomic<ImageOrientation> orientation_{ImageOrientation::Portrait};
    std::mutex control_;
    std::recursive_mutex delivery_;
    FrameHandler frameHandler_;
    std::vector<StillHandler> stills_;
    mutable std::mutex failureMutex_;
    std::optional<std::string> failure_;
    std::stop_source life_;  // asked as this goes: its callbacks then do nothing
};

// A new, unstarted source for the preset and position; the factory picks
// the back-end.
using CameraSourceFactory = std::function<std::unique_ptr<CameraSource>(CapturePreset, CameraPosition)>;

// True when the two fractions name the same time; a denominator below 1
// equals nothing.
bool sameExposureTime(ExposureTime a, ExposureTime b);

// `wanted` within the format's ISO and duration ranges; a time that is not
// a positive fraction becomes the longest.
CustomExposure clampToFormat(const CustomExposure& wanted, const CameraFormat& format);

}  // namespace platform
