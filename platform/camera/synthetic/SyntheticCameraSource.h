#pragma once

#include "platform/CameraSource.h"
#include "platform/FramePump.h"
#include "platform/camera/synthetic/NightScene.h"

#include <memory>
#include <mutex>
#include <optional>

namespace platform {

// The built-in camera: a night scene drawn at 30 frames a second on the
// loop's clock, its brightness and grain following the custom exposure. The
// rear and the front camera look at different scenes and have ranges of
// their own; the device takes one frame interval to settle on a new exposure.
class SyntheticCameraSource final : public CameraSource {
public:
    SyntheticCameraSource(RunLoop& loop, CapturePreset preset, CameraPosition position);
    ~SyntheticCameraSource() override;

    CameraFormat activeFormat() const override;

    static constexpr RunLoop::Duration kFrameInterval = std::chrono::microseconds(33'333);
    // The two cameras' ranges.
    static CameraFormat formatOf(CameraPosition position, CapturePreset preset, ImageOrientation orientation);

protected:
    bool lockForConfiguration() override { return true; }
    void unlockForConfiguration() override {}
    void setExposureModeCustom(const CustomExposure& wanted, std::function<void(const CustomExposure&)> done) override;
    bool isFocusPointOfInterestSupported() const override { return true; }
    void setFocusPoint(FocusPoint point) override { focus_ = point; }
    bool attach(CameraPosition position, CapturePreset preset) override;
    void beginCapture() override;
    void endCapture() override;

private:
    void makeFrame(RunLoop::TimePoint time);

    mutable std::mutex mutex_;
    CameraPosition position_;
    CapturePreset preset_;
    // None: the device's automatic exposure.
    std::optional<CustomExposure> exposure_;
    std::unique_ptr<NightScene> scene_;
    RunLoop::TimePoint epoch_;
    FocusPoint focus_;
    std::optional<RunLoop::TimerId> settling_;
    std::unique_ptr<FramePump> pump_;
};

}  // namespace platform
