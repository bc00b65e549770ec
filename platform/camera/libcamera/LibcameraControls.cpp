/*
 * Translates between the exposure units of the camera source and the ranges a camera reports, and
 * picks cameras from a list. rangeOf admits only usable ranges; formatOf turns them into the
 * limits offered, and manualExposure turns an exposure within those limits back into control
 * values. The functions keep no state, so the results depend on the arguments alone.
 */
#include "platform/camera/libcamera/LibcameraControls.h"

#include <algorithm>
#include <cmath>

namespace platform::libcameracontrols {

namespace {

// Integer division gives 33333 µs.
constexpr int32_t kUnknownExposure = kMicrosecondsPerSecond / 30;

// std::clamp needs minimum <= maximum, which rangeOf ensures.
int64_t within(double value, const Range& range)
{
    return int64_t(std::llround(std::clamp(value, range.minimum, range.maximum)));
}

}  // namespace

// Equal ends are allowed and mean a fixed value. The finite test comes first because a comparison
// with NaN would be false and let it through.
std::optional<Range> rangeOf(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || maximum < minimum)
        return std::nullopt;
    return Range{minimum, maximum};
}

// A gain of 1 to 16 becomes ISO 100 to 1600.
CameraFormat formatOf(const Controls& controls, int32_t width, int32_t height)
{
    CameraFormat format;
    const Range gain = controls.analogueGain.value_or(Range{1, 1});
    format.minISO = float(gain.minimum) * kIsoPerGain;
    format.maxISO = float(gain.maximum) * kIsoPerGain;
    const Range exposure = controls.exposureTime.value_or(Range{kUnknownExposure, kUnknownExposure});
    // At least a microsecond, and no longer than the fraction of seconds can say.
    const auto microseconds = [](double value) {
        // A reported minimum of 0 becomes 1 µs, and the upper cap is about 2147 seconds.
        return int64_t(std::clamp(std::llround(value), 1LL, (long long)INT32_MAX));
    };
    format.minExposureDuration = {microseconds(exposure.minimum), kMicrosecondsPerSecond};
    format.maxExposureDuration = {microseconds(exposure.maximum), kMicrosecondsPerSecond};
    format.width = width;
    format.height = height;
    return format;
}

ManualExposure manualExposure(const CustomExposure& applied, const Controls& controls)
{
    ManualExposure manual;
    manual.exposureTimeManual = controls.exposureTimeMode;
    manual.analogueGainManual = controls.analogueGainMode;
    // One mode switch is enough to leave AeEnable unset.
    if (controls.aeEnable && !controls.exposureTimeMode && !controls.analogueGainMode)
        manual.aeEnable = false;
    const double wantedTime = applied.duration.seconds() * kMicrosecondsPerSecond;
    if (controls.exposureTime)
        manual.exposureTime = int32_t(within(wantedTime, *controls.exposureTime));
    // ISO 400 asks for a gain of 4, if the range reaches that far.
    if (controls.analogueGain)
        manual.analogueGain = float(std::clamp(double(applied.iso / kIsoPerGain), controls.analogueGain->minimum,
                                               controls.analogueGain->maximum));
    if (controls.frameDuration) {
        const Range& frames = *controls.frameDuration;
        // Uses the clamped exposure time where there is one, else the wanted time.
        const double time = manual.exposureTime.value_or(int32_t(std::llround(wantedTime)));
        // With frames of 33333 to 200000 µs, an exposure of 100000 gives {33333, 100000}, one of
        // 10000 gives {33333, 33333}, and a longer one than the range stops at 200000.
        manual.frameDurationLimits =
            std::array<int64_t, 2>{within(frames.minimum, frames), within(std::max(time, frames.minimum), frames)};
    }
    return manual;
}

CameraPosition positionOf(std::optional<int32_t> location)
{
    // An empty optional never equals 0, so an unknown location ends up as Back.
    return location == 0 ? CameraPosition::Front : CameraPosition::Back;
}

std::optional<std::string> firstCamera(const std::vector<Camera>& cameras, CameraPosition wanted)
{
    if (cameras.empty())
        return std::nullopt;
    const auto facing =
        std::find_if(cameras.begin(), cameras.end(), [&](const Camera& c) { return c.position == wanted; });
    return facing == cameras.end() ? cameras.front().id : facing->id;
}

std::optional<std::string> cameraFacing(const std::vector<Camera>& cameras, const std::string& current,
                                        CameraPosition wanted)
{
    const auto at = std::find_if(cameras.begin(), cameras.end(), [&](const Camera& c) { return c.id == current; });
    // A `current` that is not in the list starts the search at the first camera.
    const std::size_t start = at == cameras.end() ? 0 : std::size_t(at - cameras.begin()) + 1;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        // With three cameras and the second one current, the order is third, first, second, and
        // the last is skipped by its id.
        const Camera& camera = cameras[(start + i) % cameras.size()];
        if (camera.id != current && camera.position == wanted)
            return camera.id;
    }
    return std::nullopt;
}

}  // namespace platform::libcameracontrols
