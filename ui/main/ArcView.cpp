#include "ui/main/ArcView.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

void ArcView::setCircle(const ArcShape& shape)
{
    if (circle_ == shape)
        return;
    circle_ = shape;
    update();
}

void ArcView::paintInPoints(QPainter& painter)
{
    if (!circle_)
        return;
    const ArcShape& arc = *circle_;
    // Screen angles grow clockwise; Qt's grow counter-clockwise.
    const double start = arc.startRadians * 180 / std::numbers::pi;
    const double end = arc.endRadians * 180 / std::numbers::pi;
    double sweep = std::fmod(end - start, 360.0);
    if (arc.clockwise && sweep < 0)
        sweep += 360;
    if (!arc.clockwise && sweep > 0)
        sweep -= 360;
    const QRectF circle(arc.position, QSizeF(2 * arc.radius, 2 * arc.radius));
    QPainterPath path;
    path.arcMoveTo(circle, -start);
    path.arcTo(circle, -start, -sweep);
    painter.setBrush(arc.fillColor);
    painter.setPen(QPen(arc.strokeColor, arc.lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(path);
}
