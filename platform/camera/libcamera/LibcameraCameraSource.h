#pragma once

#include "platform/CameraSource.h"
#include "platform/camera/libcamera/LibcameraControls.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace libcamera {
class CameraManager;
class Request;
}  // namespace libcamera

namespace platform {

// A camera through libcamera: the phone's sensors behind their pipelines,
// and USB cameras. One viewfinder stream in the preset's size, XRGB8888
// where the camera gives it, else a YUV or RGB format converted; stills
// come from the same stream. Custom exposure sets the camera's manual
// exposure controls on the next request (libcameracontrols), and completes
// when that request comes back, or at once while capture is stopped; it
// holds for every later start until the camera is re-attached.
//
// Threads: libcamera hands completed requests to the source's own thread,
// which converts them, delivers the frames and queues the requests again.
// A camera that is not there or refuses the configuration is a failure
// from the start; one that is unplugged stops capture with a failure.
class LibcameraCameraSource final : public CameraSource {
public:
    // `id` empty: the first camera facing `position`, else the first one.
    LibcameraCameraSource(RunLoop& loop, const std::string& id, CapturePreset preset, CameraPosition position);
    ~LibcameraCameraSource() override;

    CameraFormat activeFormat() const override;

protected:
    bool lockForConfiguration() override { return session_ != nullptr; }
    void unlockForConfiguration() override {}
    void setExposureModeCustom(const CustomExposure& wanted, std::function<void(const CustomExposure&)> done) override;
    bool isFocusPointOfInterestSupported() const override { return false; }
    void setFocusPoint(FocusPoint) override {}
    bool attach(CameraPosition position, CapturePreset preset) override;
    void beginCapture() override;
    void endCapture() override;

private:
    struct Session;

    std::unique_ptr<Session> open(const std::string& id, CapturePreset preset, std::string& error);
    void replaceSession(std::unique_ptr<Session> session);
    // On libcamera's thread.
    void requestCompleted(libcamera::Request* request);
    void cameraGone();
    // The source's thread.
    void convertFrames();
    void convert(Session& session, libcamera::Request& request);
    // With mutex_ held; false when the camera refuses the request.
    bool queue(libcamera::Request& request);
    void finishExposure();

    std::shared_ptr<libcamera::CameraManager> manager_;
    std::unique_ptr<Session> session_;

    std::mutex mutex_;
    std::condition_variable changed_;
    bool streaming_ = false;
    bool quit_ = false;
    std::deque<libcamera::Request*> completed_;
    libcamera::Request* held_ = nullptr;  // being converted
    // The custom exposure of every start; the one still to go out on a
    // request, and the request that carries it, with their completions.
    std::optional<libcameracontrols::ManualExposure> manual_;
    std::optional<libcameracontrols::ManualExposure> unsent_;
    std::function<void()> unsentDone_;
    libcamera::Request* carrier_ = nullptr;
    std::function<void()> carrierDone_;
    std::thread frames_;
};

}  // namespace platform
