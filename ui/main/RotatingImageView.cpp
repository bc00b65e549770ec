#include "ui/main/RotatingImageView.h"

#include "ui/main/RotationPainter.h"

void RotatingImageView::setRotation(double radians)
{
    rotation_ = radians;
    update();
}

void RotatingImageView::paintInPoints(QPainter& painter)
{
    RotationPainter::turn(painter, bounds().center(), rotation_);
    PointImageView::paintInPoints(painter);
}
