#pragma once

#include "ui/logic/MercatorCamera.h"

#include <QColor>

class QPainter;

// The graticule drawn under a map: meridians and parallels at a round step
// that keeps them at least a finger's width apart, labelled at the edges.
class MapGrid {
public:
    // The step in degrees for lines at least `minimumGap` points apart at
    // the camera's zoom.
    static double step(const MercatorCamera& camera, double minimumGap = 60);
    static void draw(QPainter& painter, const MercatorCamera& camera, QColor colour);
};
