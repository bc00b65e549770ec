#pragma once

#include <QPointF>

class QPainter;

// Turns a painter about a point, by radians clockwise on the screen.
class RotationPainter {
public:
    RotationPainter() = delete;
    static void turn(QPainter& painter, QPointF centre, double radians);
};
