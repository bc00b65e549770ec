#include "platform/geodesy/GroundDistance.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GroundDistance, FollowsTheWgs84Geodesic)
{
    struct Case {
        double lat1, lon1, lat2, lon2, metres, tolerance;
    };
    const Case cases[] = {
        {40.6, -73.8, 51.6, -0.5, 5551759.400319, 1e-3},  // JFK to LHR, GeographicLib's example
        {0, 0, 0, 1, 111319.490793, 1e-3},                // a degree of the equator
        {0, 0, 90, 0, 10001965.729, 1e-2},                // a quarter meridian, longer than on a sphere
        {10, 179.9995, 10, -179.9995, 109.6, 0.1},        // over the antimeridian
        {47.5, 8.5, 47.5, 8.5, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(platform::groundDistance(c.lat1, c.lon1, c.lat2, c.lon2), c.metres, c.tolerance);
        EXPECT_NEAR(platform::groundDistance(c.lat2, c.lon2, c.lat1, c.lon1), c.metres, c.tolerance);
    }
}

TEST(GroundDistance, InvalidCoordinatesGiveNaN)
{
    EXPECT_TRUE(std::isnan(platform::groundDistance(91, 0, 0, 0)));
    EXPECT_TRUE(std::isnan(platform::groundDistance(0, 0, std::nan(""), 0)));
    EXPECT_TRUE(std::isnan(platform::groundDistance(0, INFINITY, 0, 0)));
}
