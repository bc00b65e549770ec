/*
 * Checks both coordinates, then has GeographicLib solve the inverse geodesic problem for the
 * length alone.
 */
#include "platform/geodesy/GroundDistance.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <limits>

namespace platform {

double groundDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    // A NaN latitude fails the comparison too; a longitude beyond 180° passes as long as it is
    // finite.
    auto valid = [](double lat, double lon) { return std::abs(lat) <= 90 && std::isfinite(lon); };
    if (!valid(latitude1, longitude1) || !valid(latitude2, longitude2)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double metres = 0;
    GeographicLib::Geodesic::WGS84().Inverse(latitude1, longitude1, latitude2, longitude2, metres);
    return metres;
}

}  // namespace platform
