/*
 * Measures the geodesic between two coordinates on the WGS84 ellipsoid. The distance is taken from
 * the same leg as the bearing, so both share one validity check and one solution.
 */
#include "platform/geodesy/GroundDistance.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <limits>

namespace platform {

namespace {

// NaN fails the latitude comparison; a longitude may be any finite number of turns.
bool valid(double latitude, double longitude) { return std::abs(latitude) <= 90 && std::isfinite(longitude); }

}  // namespace

double groundDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    return groundLeg(latitude1, longitude1, latitude2, longitude2).metres;
}

GroundLeg groundLeg(double latitude1, double longitude1, double latitude2, double longitude2)
{
    if (!valid(latitude1, longitude1) || !valid(latitude2, longitude2)) {
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        return {kNaN, kNaN};
    }
    if (latitude1 == latitude2 && longitude1 == longitude2)
        return {0, 0};
    double metres = 0;
    double bearing = 0;
    double arriving = 0;
    GeographicLib::Geodesic::WGS84().Inverse(latitude1, longitude1, latitude2, longitude2, metres, bearing, arriving);
    // GeographicLib's azimuths run from -180 up to 180.
    const double clockwise = bearing < 0 ? bearing + 360 : bearing;
    // -90 becomes 270. A tiny negative bearing can round to exactly 360 when shifted, which must
    // read as 0.
    return {metres, clockwise >= 360 ? 0 : clockwise};
}

}  // namespace platform
