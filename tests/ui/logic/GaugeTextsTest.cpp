/*
 * Checks how gain and zoom are clamped, placed on a gauge and written as a label. Each row feeds
 * the clamped value, not the raw one, to the gauge and label calls.
 */
#include "ui/logic/GaugeTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(GaugeTexts, GainIsClampedAndShownAsItsShareOfTheRange)
{
    struct Case {
        double gain;
        double clamped;
        double gauge;
        const char* label;
    };
    // The range is -2 to 5, so 0 stands 2 / 7 along, 28.6%. The label ignores the gauge's floor:
    // -1.95 reads 0.7% with the gauge at 0.
    const Case cases[] = {
        {0, 0, 2, "28.6%"},
        {-1.95, -1.95, 0, "0.7%"},  // 0.05 above the start is under the gauge's floor
        {-1.91, -1.91, 0.09, "1.3%"},
        {-2, -2, 0, "0.0%"},
        {-7, -2, 0, "0.0%"},
        {5, 5, 7, "100%"},
        {9, 5, 7, "100%"},
        {4.5, 4.5, 6.5, "92.9%"},
    };
    for (const auto& c : cases) {
        const double gain = GaugeTexts::clampedGain(c.gain);
        EXPECT_DOUBLE_EQ(gain, c.clamped) << c.gain;
        EXPECT_NEAR(GaugeTexts::gainGaugeValue(gain), c.gauge, 1e-12) << c.gain;
        EXPECT_EQ(GaugeTexts::gainLabel(gain), c.label) << c.gain;
    }
}

TEST(GaugeTexts, ZoomIsClampedAndShownAsItsFactor)
{
    struct Case {
        double zoom;
        double clamped;
        double gauge;
        const char* label;
    };
    // The gauge counts from a zoom of 1: 30.5 is clamped to 30 and stands at 29.
    const Case cases[] = {
        {1, 1, 0, "1.0x"},       {0.4, 1, 0, "1.0x"},     {1.05, 1.05, 0, "1.1x"},
        {1.1, 1.1, 0.1, "1.1x"}, {30.5, 30, 29, "30.0x"}, {12.34, 12.34, 11.34, "12.3x"},
    };
    for (const auto& c : cases) {
        const double zoom = GaugeTexts::clampedZoom(c.zoom);
        EXPECT_DOUBLE_EQ(zoom, c.clamped) << c.zoom;
        EXPECT_NEAR(GaugeTexts::zoomGaugeValue(zoom), c.gauge, 1e-12) << c.zoom;
        EXPECT_EQ(GaugeTexts::zoomLabel(zoom), c.label) << c.zoom;
    }
}

}  // namespace
