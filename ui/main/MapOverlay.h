#pragma once

#include "ui/logic/MapCoordinate.h"
#include "ui/logic/MercatorCamera.h"

#include <optional>

class QPainter;

// What a map view draws over its tiles and under its position's dot: on the
// main run loop, in the view's points, for the camera shown; `user` is the
// position the view shows, if any. False: what was drawn is not finished,
// and the view is to be drawn again.
class MapOverlay {
public:
    virtual ~MapOverlay() = default;
    virtual bool draw(QPainter& painter, const MercatorCamera& camera, double pixelsPerPoint,
                      std::optional<MapCoordinate> user) = 0;
};
