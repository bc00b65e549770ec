#pragma once

#include <QPointF>

class QPainter;
class QTransform;

// Turns a painter about a point, by radians clockwise on the screen.
class RotationPainter {
public:
    RotationPainter() = delete;
    static void turn(QPainter& painter, QPointF centre, double radians);
    static void turn(QTransform& transform, QPointF centre, double radians);
};
