/*
 * Paints a faint full ring and, over it, a lit arc for the share reached; setValue stores the
 * number and asks for a redraw.
 */
#include "ui/camera/RingGauge.h"

#include "ui/camera/ControlArtwork.h"

#include <QPainter>

#include <algorithm>

RingGauge::RingGauge(double maximum, QWidget* parent) : PointView(parent), maximum_(maximum) { keepDrawing(); }

void RingGauge::setValue(double value)
{
    value_ = value;
    redraw();
}

void RingGauge::paintInPoints(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = std::min(bounds().width(), bounds().height()) * 0.1;
    const QRectF ring = bounds().adjusted(width, width, -width, -width);
    painter.setPen(QPen(QColor(255, 255, 255, 70), width));
    painter.drawEllipse(ring);
    // The clamp affects the drawing alone; value() returns what was set. A share of 0.25 gives a
    // span of -1440, from the top to three o'clock.
    const double share = maximum_ > 0 ? std::clamp(value_ / maximum_, 0.0, 1.0) : 0;
    painter.setPen(QPen(ControlArtwork::kLit, width, Qt::SolidLine, Qt::RoundCap));
    // Qt's angles are sixteenths of a degree, counter-clockwise from three o'clock.
    painter.drawArc(ring, 90 * 16, -static_cast<int>(share * 360 * 16));
}
