/*
 * Works out which ticks and letters fall within a range of degrees around a heading, and how far
 * along the strip each one goes.
 */
#include "ui/camera/HeadingStrip.h"

#include <cmath>

namespace {

// Offsets extend beyond one turn at both ends, so a strip across north needs no wrapping: heading
// 350 with range 180 covers 260 to 440.
constexpr int kFirstOffset = -180;
constexpr int kEndOffset = 540;
constexpr int kTickStep = 5;
constexpr int kLetterStep = 45;

const char* const kLetters[] = {"S", "SW", "W", "NW", "N", "NE", "E", "SE"};

}  // namespace

HeadingStrip::Marks HeadingStrip::marks(float degrees, float range, float width)
{
    Marks marks;
    // Turns away a NaN range as well as zero, before the division.
    if (!(range > 0))
        return marks;
    const float k = width / range;
    // std::round takes halves away from zero.
    const float lo = std::round(degrees - range / 2);
    const float hi = std::round(range / 2 + degrees);
    for (int offset = kFirstOffset; offset < kEndOffset; offset += kTickStep) {
        if (float(offset) < lo || float(offset) > hi)
            continue;
        // Heading 90, range 180 and width 360 give k = 2 and lo = 0, so offset 45 lands at x = 90.
        const float x = k * (float(offset) - lo);
        marks.ticks.push_back({x, offset % 30 == 0});
        if (offset % kLetterStep == 0) {
            // Letters count from south at -180: offset 90 gives 270 / 45 = 6, "E", and 450 gives
            // 14 % 8 = 6 again.
            const char* text = kLetters[(offset - kFirstOffset) / kLetterStep % 8];
            marks.letters.push_back({x, text, std::string(text) == "N"});
        }
    }
    return marks;
}
