/*
 * Draws a bearing's spread as one filled shape. setCone is the single way in: it stores the cone,
 * shows or hides the view and asks for the repaint, and paintInPoints works only from what was
 * stored.
 */
#include "ui/main/BearingConeView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <numbers>

BearingConeView::BearingConeView(QWidget* parent) : PointView(parent), colour_(255, 140, 0, 70)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void BearingConeView::setCone(std::optional<Cone> cone)
{
    if (cone == cone_)
        return;
    cone_ = cone;
    setVisible(cone_.has_value());
    update();
}

void BearingConeView::paintInPoints(QPainter& painter)
{
    if (!cone_)
        return;
    const QRectF card = bounds();
    const double degrees = 180 / std::numbers::pi;
    const double half = std::min(cone_->halfWidth * degrees, 180.0);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    if (half >= 180) {
        painter.drawEllipse(card);
        return;
    }
    // Qt's angles start at three o'clock and grow counter-clockwise.
    QPainterPath wedge;
    wedge.moveTo(card.center());
    // arcTo sweeps counter-clockwise from its start angle, so the start is the wedge's right edge.
    // Rotation 0 with a half width of 10 degrees starts at 80 and sweeps 20, centred on the top.
    wedge.arcTo(card, 90 - cone_->rotation * degrees - half, 2 * half);
    wedge.closeSubpath();
    painter.drawPath(wedge);
}
