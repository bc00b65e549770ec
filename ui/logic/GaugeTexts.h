#pragma once

#include <string>

// The camera's amplification and zoom controls: their ranges, and what
// their ring gauges and labels show for a value.
class GaugeTexts {
public:
    GaugeTexts() = delete;

    static constexpr double kMinGain = -2;
    static constexpr double kMaxGain = 5;
    static constexpr double kMinZoom = 1;
    static constexpr double kMaxZoom = 30;
    // The gauges' full scales: the ranges' widths.
    static constexpr double kGainGaugeMaximum = kMaxGain - kMinGain;
    static constexpr double kZoomGaugeMaximum = kMaxZoom - kMinZoom;

    static double clampedGain(double gain);
    static double clampedZoom(double zoom);

    // The gauges start at 0; values under 0.09 above the start show as 0.
    static double gainGaugeValue(double gain);
    static double zoomGaugeValue(double zoom);

    // The gain's share of the range, figured in single precision: "100%"
    // at the top, else "%.1f%%" ("28.6%" for gain 0).
    static std::string gainLabel(double gain);
    // "%.1fx".
    static std::string zoomLabel(double zoom);
};
