#include "platform/compass/TiltCompensation.h"

#include <cmath>

namespace platform {

namespace {

// The horizontal part of an edge shorter than this (sin 12°) gives no
// steady direction.
constexpr double kShortestHorizontalPart = 0.2;
constexpr double kTiny = 1e-9;

}  // namespace

std::optional<double> tiltCompensatedHeading(const Vector3& field, const Vector3& ground, HeadingAxis axis)
{
    const double g = length(ground);
    if (!(g > kTiny))
        return std::nullopt;
    const Vector3 down = ground * (1 / g);
    // Down × field points east whatever the dip; east × down is then north.
    Vector3 east = cross(down, field);
    const double e = length(east);
    if (!(e > kTiny * length(field)) || !(e > 0))
        return std::nullopt;
    east = east * (1 / e);
    const Vector3 north = cross(east, down);

    Vector3 edge{axis.x, axis.y, 0};
    if (std::hypot(dot(edge, east), dot(edge, north)) < kShortestHorizontalPart)
        edge = {0, 0, -1};
    const double degrees = std::atan2(dot(edge, east), dot(edge, north)) * 180 / M_PI;
    // Plus 0 turns -0 into 0; a tiny negative angle must not come out as 360.
    const double turned = degrees < 0 ? degrees + 360 : degrees + 0.0;
    return turned >= 360 ? 0.0 : turned;
}

}  // namespace platform
