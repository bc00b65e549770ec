/*
 * Paints a photo or video camera from shapes measured in fractions of the view's bounds, so the
 * drawing follows the view's size, while the highlight changes only the fill colour.
 */
#include "ui/camera/CaptureIndicator.h"

#include "ui/camera/ControlArtwork.h"

#include <QPainter>
#include <QPainterPath>

CaptureIndicator::CaptureIndicator(Glyph glyph, QWidget* parent) : PointView(parent), glyph_(glyph) { keepDrawing(); }

void CaptureIndicator::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    redraw();
}

void CaptureIndicator::paintInPoints(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = bounds();
    const double w = area.width();
    const double h = area.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlighted_ ? ControlArtwork::kLit : ControlArtwork::kDim);
    if (glyph_ == Glyph::Photo) {
        painter.drawRoundedRect(QRectF(0, h * 0.25, w, h * 0.6), w * 0.1, w * 0.1);
        // The lens is a black disc over the body, not a hole. It shares the body's centre: at
        // height 100 the body runs from 25 to 85, with its middle at 55.
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(w / 2, h * 0.55), w * 0.18, w * 0.18);
    } else {
        painter.drawRoundedRect(QRectF(0, h * 0.3, w * 0.65, h * 0.5), w * 0.08, w * 0.08);
        QPainterPath lens;
        // The triangle's tip meets the body's right edge at half the body's height.
        lens.moveTo(w * 0.65, h * 0.55);
        lens.lineTo(w, h * 0.3);
        lens.lineTo(w, h * 0.8);
        lens.closeSubpath();
        painter.drawPath(lens);
    }
}
