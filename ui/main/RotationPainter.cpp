#include "ui/main/RotationPainter.h"

#include <QPainter>

#include <numbers>

void RotationPainter::turn(QPainter& painter, QPointF centre, double radians)
{
    painter.translate(centre);
    painter.rotate(radians * 180 / std::numbers::pi);
    painter.translate(-centre);
}
