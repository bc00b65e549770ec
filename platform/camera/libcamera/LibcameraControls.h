#pragma once

#include "platform/CameraSource.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The mapping between the camera source's exposure and a libcamera
// camera's controls, in plain values so that it holds no libcamera type.
// Exposure time is ExposureTime in microseconds; ISO is AnalogueGain × 100,
// since libcamera gives no sensor's own ISO scale; long exposures widen
// FrameDurationLimits so that the frame can hold them.
namespace libcameracontrols {

inline constexpr int32_t kMicrosecondsPerSecond = 1'000'000;
inline constexpr float kIsoPerGain = 100;

// A control's minimum and maximum as the camera reports them.
struct Range {
    double minimum = 0;
    double maximum = 0;
};

// The controls of one camera that custom exposure uses; a range that is
// missing, not finite or upside down is no control.
struct Controls {
    std::optional<Range> exposureTime;   // µs
    std::optional<Range> analogueGain;   // 1 is the sensor's base gain
    std::optional<Range> frameDuration;  // µs, of FrameDurationLimits
    bool aeEnable = false;
    // The manual switches of newer libcamera, found by name at run time.
    bool exposureTimeMode = false;
    bool analogueGainMode = false;
};

// A range of the camera's, or none when it cannot be one.
std::optional<Range> rangeOf(double minimum, double maximum);

// ISO from the gain's range (100 to 100 without a gain control), exposure
// from ExposureTime's (1/30 s without one), and the frames' size.
CameraFormat formatOf(const Controls& controls, int32_t width, int32_t height);

// What one custom exposure asks of the camera. The switches: the newer
// mode controls set to manual where the camera has them, else AeEnable off.
struct ManualExposure {
    std::optional<bool> aeEnable;
    bool exposureTimeManual = false;
    bool analogueGainManual = false;
    std::optional<int32_t> exposureTime;  // µs
    std::optional<float> analogueGain;
    std::optional<std::array<int64_t, 2>> frameDurationLimits;  // µs
};

// `applied` (already within formatOf's ranges) as controls: each value
// within its control's range; the frames as short as the camera allows and
// long enough for the exposure, within FrameDurationLimits' range.
ManualExposure manualExposure(const CustomExposure& applied, const Controls& controls);

// properties::Location: 0 front, 1 back, 2 external (taken for back); a
// camera that does not say is taken for a back one.
CameraPosition positionOf(std::optional<int32_t> location);

// A camera that libcamera found, as the launch and the status strip see it.
struct Camera {
    std::string id;
    std::string model;  // properties::Model, empty when the camera has none
    CameraPosition position = CameraPosition::Back;
};

// The first camera facing `wanted`, else the first of all; none when there
// is no camera.
std::optional<std::string> firstCamera(const std::vector<Camera>& cameras, CameraPosition wanted);
// The first camera after `current` in the list (round) that faces
// `wanted`; none when only `current` does.
std::optional<std::string> cameraFacing(const std::vector<Camera>& cameras, const std::string& current,
                                        CameraPosition wanted);

}  // namespace libcameracontrols

}  // namespace platform
