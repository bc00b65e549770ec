#pragma once

#include "ui/logic/MapCoordinate.h"

// The camera of the Google-style map: where it looks and how close.
struct GoogleCameraPosition {
    MapCoordinate target;
    float zoom = 0;

    static GoogleCameraPosition cameraWithLatitude(double latitude, double longitude, float zoom)
    {
        return {{latitude, longitude}, zoom};
    }
};
