/*
 * Clamps gain and zoom to their ranges and turns them into gauge values and label text; the gauge
 * and label functions do not clamp their input themselves.
 */
#include "ui/logic/GaugeTexts.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kGaugeFloor = 0.09;

// A zoom of 1.05 lies 0.05 above the start and shows 0, as does a value below the range.
double gaugeValue(double fromStart) { return fromStart < kGaugeFloor ? 0 : fromStart; }

std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

double GaugeTexts::clampedGain(double gain) { return std::clamp(gain, kMinGain, kMaxGain); }

double GaugeTexts::clampedZoom(double zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }

double GaugeTexts::gainGaugeValue(double gain) { return gaugeValue(gain - kMinGain); }

double GaugeTexts::zoomGaugeValue(double zoom) { return gaugeValue(zoom - kMinZoom); }

std::string GaugeTexts::gainLabel(double gain)
{
    const float tenths = static_cast<float>((gain - kMinGain) * 10);
    const float percent = tenths * 100.0f / 70.0f;
    // Only the exact top loses its decimal: gain 5 gives 70 tenths and "100%", gain 1.5 gives 35
    // tenths and "50.0%".
    if (percent == 100.0f)
        return "100%";
    return formatted("%.1f%%", percent);
}

std::string GaugeTexts::zoomLabel(double zoom) { return formatted("%.1fx", zoom); }
