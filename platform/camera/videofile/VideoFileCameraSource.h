#pragma once

#include "platform/CameraSource.h"
#include "platform/FramePump.h"
#include "platform/camera/videofile/MovieDecoder.h"

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace platform {

// A movie file played as the camera, over and over, one picture per frame
// interval of the loop's clock. Both positions show the same movie. The
// exposure has no effect on the pictures; the "device" reports the ranges
// of a typical phone camera and settles after one frame. A file that is no
// movie is a failure from the start; one that breaks while playing stops
// capture with a failure. Stopping capture, or destroying the source, ends
// a picture being decoded at once.
class VideoFileCameraSource final : public CameraSource {
public:
    VideoFileCameraSource(RunLoop& loop, const std::string& path, CapturePreset preset, CameraPosition position);
    ~VideoFileCameraSource() override;

    CameraFormat activeFormat() const override;
    RunLoop::Duration frameInterval() const;

protected:
    bool lockForConfiguration() override { return true; }
    void unlockForConfiguration() override {}
    void setExposureModeCustom(const CustomExposure& wanted, std::function<void(const CustomExposure&)> done) override;
    bool isFocusPointOfInterestSupported() const override { return false; }
    void setFocusPoint(FocusPoint) override {}
    bool attach(CameraPosition, CapturePreset preset) override;
    void beginCapture() override;
    void endCapture() override;

private:
    void makeFrame(RunLoop::TimePoint time);
    void stopRun();

    // Held while a picture is decoded.
    std::mutex mutex_;
    // One run of capture, from begin to end.
    std::mutex runMutex_;
    std::stop_source run_;
    std::unique_ptr<MovieDecoder> decoder_;
    std::optional<RunLoop::TimerId> settling_;
    std::unique_ptr<FramePump> pump_;
};

}  // namespace platform
