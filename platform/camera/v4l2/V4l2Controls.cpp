/*
 * Converts between exposure times or ISO and the integers a driver accepts, and picks the device
 * to switch to. Nothing here touches a device: results depend only on the ranges and lists passed
 * in.
 */
#include "platform/camera/v4l2/V4l2Controls.h"

#include <algorithm>
#include <cmath>

namespace platform::v4l2controls {

namespace {

// Steps count from the minimum, not from zero: with minimum 3 and step 5, a value of 10 becomes 8.
// A step of 0 is taken as 1 to avoid dividing by it.
int32_t onSteps(double value, const ControlRange& range)
{
    const double step = std::max(range.step, 1);
    const double snapped = range.minimum + std::round((value - range.minimum) / step) * step;
    return int32_t(std::clamp(snapped, double(range.minimum), double(range.maximum)));
}

// With a default gain of 50 this is 0.5, so ISO 200 becomes gain 100. The reference is at least 1,
// as isoRange divides by the result.
double gainPerIso(const ControlRange& gain)
{
    const int32_t reference = gain.defaultValue > 0 ? gain.defaultValue : std::max(gain.minimum, 1);
    return reference / double(kDefaultGainIso);
}

}  // namespace

MediaDuration shortestExposure(const ControlRange& exposure)
{
    return {std::max(exposure.minimum, 1), kExposureUnitsPerSecond};
}

MediaDuration longestExposure(const ControlRange& exposure)
{
    return {std::max(exposure.maximum, 1), kExposureUnitsPerSecond};
}

int32_t exposureValue(ExposureTime time, const ControlRange& exposure)
{
    // 1/30 s is 333.3 units and rounds to 333. A denominator below 1 gives no usable time and
    // selects the longest exposure.
    const double units = time.denominator >= 1 ? time.seconds() * kExposureUnitsPerSecond : exposure.maximum;
    return onSteps(units, exposure);
}

IsoRange isoRange(const std::optional<ControlRange>& gain)
{
    if (!gain || gain->maximum <= gain->minimum)
        return {kDefaultGainIso, kDefaultGainIso};
    const double perIso = gainPerIso(*gain);
    return {float(std::max(gain->minimum, 1) / perIso), float(gain->maximum / perIso)};
}

int32_t gainValue(float iso, const ControlRange& gain)
{
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    return onSteps(std::isnan(iso) ? gain.minimum : iso * gainPerIso(gain), gain);
}

CameraPosition positionOf(int32_t orientation)
{
    return orientation == 0 ? CameraPosition::Front : CameraPosition::Back;
}

std::optional<std::string> deviceFacing(const std::vector<Device>& devices, const std::string& current,
                                        CameraPosition wanted)
{
    const auto at = std::find_if(devices.begin(), devices.end(), [&](const Device& d) { return d.path == current; });
    // The search starts after the current device and wraps: from index 1 of three it visits 2, 0,
    // 1. An unknown current path starts it at 0.
    const std::size_t start = at == devices.end() ? 0 : std::size_t(at - devices.begin()) + 1;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const Device& device = devices[(start + i) % devices.size()];
        if (device.path != current && device.position == wanted)
            return device.path;
    }
    return std::nullopt;
}

}  // namespace platform::v4l2controls
