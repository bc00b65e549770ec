#include "ui/main/RotatingImageView.h"

#include "ui/main/RotationPainter.h"

#include <QPainter>

#include <cmath>

void RotatingImageView::setRotation(double radians)
{
    rotation_ = radians;
    // The artwork is round: only the circle it turns in changes.
    if (std::fabs(radians - shownRotation_) >= pixelTurn())
        update(QRegion(rect(), QRegion::Ellipse));
}

double RotatingImageView::pixelTurn() const
{
    const double rim = std::max(width(), height()) / 2.0;
    return rim > 1 ? 1 / rim : 1;
}

void RotatingImageView::paintInPoints(QPainter& painter)
{
    if (image().isNull())
        return;
    shownRotation_ = rotation_;
    // Straight onto the window's pixels, where the repaint's clip keeps the
    // work to the part that changed: a turned copy kept in between would cost
    // a clear and a blend of the whole circle on every turn.
    RotationPainter::turn(painter, bounds().center(), rotation_);
    PointImageView::paintInPoints(painter);
}
