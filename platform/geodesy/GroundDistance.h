#pragma once

#include "platform/GroundLeg.h"

namespace platform {

// The distance in metres between two coordinates (degrees) along the WGS84
// ellipsoid's geodesic, as the platform's location distances measure it.
// NaN when a coordinate is not a valid latitude and longitude.
double groundDistance(double latitude1, double longitude1, double latitude2, double longitude2);

// The geodesic from the first coordinate to the second (GeographicLib's
// inverse problem); both parts NaN when a coordinate is not valid. Between
// equal coordinates: 0 metres, bearing 0.
GroundLeg groundLeg(double latitude1, double longitude1, double latitude2, double longitude2);

}  // namespace platform
