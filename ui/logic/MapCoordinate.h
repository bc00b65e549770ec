#pragma once

// A point on the ground in degrees, north and east positive.
struct MapCoordinate {
    double latitude = 0;
    double longitude = 0;

    bool operator==(const MapCoordinate&) const = default;
};
