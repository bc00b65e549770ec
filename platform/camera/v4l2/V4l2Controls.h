#pragma once

#include "platform/CameraSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A V4L2 integer control's range as the driver reports it.
struct ControlRange {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t step = 1;
    int32_t defaultValue = 0;
};

// The mapping between the camera source's exposure and a V4L2 device's
// controls. Exposure time is V4L2_CID_EXPOSURE_ABSOLUTE, in units of
// 100 µs. ISO is the gain control scaled so that the driver's default gain
// is ISO 100; without a gain control the ISO range is 100 to 100.
namespace v4l2controls {

inline constexpr int32_t kExposureUnitsPerSecond = 10'000;
inline constexpr float kDefaultGainIso = 100;

MediaDuration shortestExposure(const ControlRange& exposure);
MediaDuration longestExposure(const ControlRange& exposure);
// The control value nearest to the time, on the control's steps.
int32_t exposureValue(ExposureTime time, const ControlRange& exposure);

IsoRange isoRange(const std::optional<ControlRange>& gain);
int32_t gainValue(float iso, const ControlRange& gain);

// V4L2_CID_CAMERA_ORIENTATION: 0 front, 1 back, 2 external (taken for back).
CameraPosition positionOf(int32_t orientation);

struct Device {
    std::string path;
    CameraPosition position = CameraPosition::Back;
};
// The first device after `current` in the list (round) that faces
// `wanted`; none when only `current` does.
std::optional<std::string> deviceFacing(const std::vector<Device>& devices, const std::string& current,
                                        CameraPosition wanted);

}  // namespace v4l2controls

}  // namespace platform
