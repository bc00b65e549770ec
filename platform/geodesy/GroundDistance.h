#pragma once

namespace platform {

// The distance in metres between two coordinates (degrees) along the WGS84
// ellipsoid's geodesic, as the platform's location distances measure it.
// NaN when a coordinate is not a valid latitude and longitude.
double groundDistance(double latitude1, double longitude1, double latitude2, double longitude2);

}  // namespace platform
