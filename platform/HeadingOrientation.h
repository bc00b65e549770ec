#pragma once

#include <cstdint>

namespace platform {

// The device-orientation codes to which headings are referred, and the edge
// of the device whose direction each code reports. Device axes are the
// accelerometer's: x to the right edge, y to the top edge, z out of the
// screen, all in the portrait hold.
//
//   1 portrait              the top edge (+y)
//   2 portrait upside down  the bottom edge (-y)
//   3 landscape left        the right edge (+x): turned a quarter to the left,
//                           the right edge is the top of what the screen shows
//   4 landscape right       the left edge (-x)
//   5 face up, 6 face down  the top edge, as in portrait
//
// Any other code counts as portrait. A heading of the top edge becomes one of
// the reference edge by adding headingOrientationOffset(code).
enum HeadingOrientationCode : int32_t {
    kOrientationPortrait = 1,
    kOrientationPortraitUpsideDown = 2,
    kOrientationLandscapeLeft = 3,
    kOrientationLandscapeRight = 4,
    kOrientationFaceUp = 5,
    kOrientationFaceDown = 6,
};

struct HeadingAxis {
    double x = 0;
    double y = 1;
};

inline HeadingAxis headingReferenceAxis(int32_t code)
{
    switch (code) {
    case kOrientationPortraitUpsideDown:
        return {0, -1};
    case kOrientationLandscapeLeft:
        return {1, 0};
    case kOrientationLandscapeRight:
        return {-1, 0};
    default:
        return {0, 1};
    }
}

// Degrees clockwise, seen from above a device lying face up, from the top
// edge to the code's reference edge.
inline double headingOrientationOffset(int32_t code)
{
    switch (code) {
    case kOrientationPortraitUpsideDown:
        return 180;
    case kOrientationLandscapeLeft:
        return 90;
    case kOrientationLandscapeRight:
        return 270;
    default:
        return 0;
    }
}

}  // namespace platform
