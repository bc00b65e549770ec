/*
 * Supplies a camera that has failed from birth, so callers can hold a CameraSource without
 * checking for null. Starting it does nothing and photo requests are answered with the reason.
 */
#include "platform/CameraBackend.h"

namespace platform {

namespace {

class UnavailableCamera final : public CameraSource {
public:
    UnavailableCamera(RunLoop& loop, CapturePreset preset, CameraPosition position, const std::string& reason)
        : CameraSource(loop, preset, position)
    {
        // The reason is recorded at once, but the failure handler is looked up only when the
        // posted task runs, so one set after construction is still told.
        fail(reason);
    }

    CameraFormat activeFormat() const override { return {}; }

protected:
    bool lockForConfiguration() override { return false; }
    void unlockForConfiguration() override {}
    void setExposureModeCustom(const CustomExposure&, std::function<void(const CustomExposure&)>) override {}
    bool isFocusPointOfInterestSupported() const override { return false; }
    void setFocusPoint(FocusPoint) override {}
    // Refusing keeps the position and preset unchanged.
    bool attach(CameraPosition, CapturePreset) override { return false; }
    void beginCapture() override {}
    void endCapture() override {}
};

}  // namespace

std::unique_ptr<CameraSource> unavailableCamera(RunLoop& loop, CapturePreset preset, CameraPosition position,
                                                const std::string& reason)
{
    return std::make_unique<UnavailableCamera>(loop, preset, position, reason);
}

}  // namespace platform
