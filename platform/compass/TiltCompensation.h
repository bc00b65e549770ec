#pragma once

#include "platform/HeadingOrientation.h"
#include "platform/compass/Vector3.h"

#include <optional>

namespace platform {

// The heading, in degrees clockwise from magnetic north (0 up to 360), of the
// device edge `axis` projected into the horizontal plane. `field` is the
// magnetic field and `ground` the direction of the ground (the
// accelerometer's reading), both in the device's axes, any units. When the
// edge points within about 12° of straight up or down, the heading is that
// of the back of the device instead, the way its camera looks. None when
// the field is zero or vertical, or the ground direction is zero.
std::optional<double> tiltCompensatedHeading(const Vector3& field, const Vector3& ground, HeadingAxis axis);

}  // namespace platform
