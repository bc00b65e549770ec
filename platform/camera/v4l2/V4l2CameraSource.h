#pragma once

#include "platform/CameraSource.h"
#include "platform/camera/v4l2/V4l2Controls.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace platform {

// A V4L2 camera through libv4l2, which converts the device's own pixel
// format to RGB. Frames are read on a thread of the source's own at the
// device's pace. Exposure time and gain go through the device's controls
// where it has them. The other position is the next capture device in
// /dev whose V4L2 orientation faces that way. A device that cannot be
// opened is a failure from the start; one that vanishes while streaming
// stops capture with a failure.
class V4l2CameraSource final : public CameraSource {
public:
    V4l2CameraSource(RunLoop& loop, const std::string& path, CapturePreset preset, CameraPosition position);
    ~V4l2CameraSource() override;

    CameraFormat activeFormat() const override;

protected:
    bool lockForConfiguration() override { return descriptor_ >= 0; }
    void unlockForConfiguration() override {}
    void setExposureModeCustom(const CustomExposure& wanted, std::function<void(const CustomExposure&)> done) override;
    bool isFocusPointOfInterestSupported() const override { return false; }
    void setFocusPoint(FocusPoint) override {}
    bool attach(CameraPosition position, CapturePreset preset) override;
    void beginCapture() override;
    void endCapture() override;

private:
    bool open(const std::string& path, CapturePreset preset, std::string& error);
    void close();
    void read();

    std::string path_;
    int descriptor_ = -1;
    int32_t width_ = 0;
    int32_t height_ = 0;
    uint32_t bytesPerLine_ = 0;
    uint32_t imageBytes_ = 0;
    std::optional<ControlRange> exposure_;
    std::optional<ControlRange> gain_;
    uint32_t gainControl_ = 0;
    std::atomic<bool> streaming_{false};
    std::thread reader_;
};

}  // namespace platform
