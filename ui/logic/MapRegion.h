#pragma once

#include "ui/logic/MapCoordinate.h"

// Extent of a map region in degrees of latitude and of longitude.
struct MapSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

// A region as the platform map describes it: its centre and its span.
struct MapRegion {
    MapCoordinate center;
    MapSpan span;
};
