/*
 * Turns about a point by moving it to the origin, rotating and moving back; radians become the
 * degrees Qt expects, so pi / 2 gives 90.
 */
#include "ui/main/RotationPainter.h"

#include <QPainter>
#include <QTransform>

#include <numbers>

void RotationPainter::turn(QPainter& painter, QPointF centre, double radians)
{
    painter.translate(centre);
    painter.rotate(radians * 180 / std::numbers::pi);
    painter.translate(-centre);
}

void RotationPainter::turn(QTransform& transform, QPointF centre, double radians)
{
    transform.translate(centre.x(), centre.y());
    transform.rotate(radians * 180 / std::numbers::pi);
    transform.translate(-centre.x(), -centre.y());
}
