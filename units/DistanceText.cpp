#include "units/DistanceText.h"

#include "units/DecimalText.h"

#include <cfloat>
#include <cmath>

std::string DistanceText::stringDistance(double distance)
{
    // Beyond the float range the narrowing is spelled out, as C++ leaves it undefined.
    const float narrowed = std::fabs(distance) > FLT_MAX ? std::copysign(INFINITY, static_cast<float>(distance))
                                                         : static_cast<float>(distance);
    return DecimalText::roundedUp(narrowed, 2);
}
