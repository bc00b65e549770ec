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

// Published inverse solutions: GeodSolve(1)'s example, JFK to Singapore
// Changi (its manual, EXAMPLES: 003:18:29.9, 15347628 m), and the worked
// inverse example of Karney, "Algorithms for geodesics", J. Geodesy 87
// (2013): a nearly antipodal pair, where a sphere is wrong by degrees.
TEST(GroundLeg, MatchesGeographicLibsPublishedSolutions)
{
    struct Case {
        const char* name;
        double lat1, lon1, lat2, lon2, metres, metresTolerance, bearing, bearingTolerance;
    };
    const Case cases[] = {
        {"JFK to SIN", 40 + 38 / 60.0 + 23 / 3600.0, -(73 + 46 / 60.0 + 44 / 3600.0), 1 + 21 / 60.0 + 33 / 3600.0,
         103 + 59 / 60.0 + 22 / 3600.0, 15347628, 0.5, 3 + 18 / 60.0 + 29.9 / 3600.0, 0.05 / 3600},
        {"Karney 2013", -30, 0, 29.9, 179.8, 19989832.827610, 1e-5, 161.890524736, 1e-8},
        {"due east on the equator", 0, 0, 0, 1, 111319.490793, 1e-3, 90, 1e-9},
        {"due south", 10, 20, -10, 20, 2211709.666, 1e-3, 180, 1e-9},
        {"just west of north, turned into 0 to 360", 0, 0, 1, -0.01, 110579.991, 1e-3, 359.423259, 1e-6},
        {"the same place", 47.5, 8.5, 47.5, 8.5, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const platform::GroundLeg leg = platform::groundLeg(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_NEAR(leg.metres, c.metres, c.metresTolerance) << c.name;
        EXPECT_NEAR(leg.initialBearing, c.bearing, c.bearingTolerance) << c.name;
    }
}

TEST(GroundLeg, InvalidCoordinatesGiveNaN)
{
    const platform::GroundLeg leg = platform::groundLeg(0, 0, -90.5, 0);
    EXPECT_TRUE(std::isnan(leg.metres));
    EXPECT_TRUE(std::isnan(leg.initialBearing));
}
