#pragma once

namespace platform {

// The way from one coordinate to another along the WGS84 ellipsoid's
// geodesic: its length in metres, and the bearing it leaves the first
// coordinate on, in degrees clockwise from true north, 0 up to 360.
struct GroundLeg {
    double metres = 0;
    double initialBearing = 0;
};

}  // namespace platform
