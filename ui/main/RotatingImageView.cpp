#include "ui/main/RotatingImageView.h"

#include "ui/kit/Backdrop.h"
#include "ui/main/RotationPainter.h"

#include <QPainter>

#include <cmath>

RotatingImageView::RotatingImageView(std::size_t keptBytes, QWidget* parent)
    : PointImageView(parent), turnedImages_(keptBytes)
{
}

void RotatingImageView::setRotation(double radians)
{
    rotation_ = radians;
    turning_ = false;
    if (std::fabs(radians - shownRotation_) >= pixelTurn())
        repaintTurn();
}

void RotatingImageView::turnThrough(double radians)
{
    rotation_ = radians;
    turning_ = true;
    if (static_cast<double>(turnStep(radians)) * pixelTurn() != shownRotation_)
        repaintTurn();
}

// The artwork is round: only the circle it turns in changes. Over a kept
// backdrop the whole square draws no dearer, and Qt clips to one rectangle
// far more cheaply than to a circle's hundreds of rows.
void RotatingImageView::repaintTurn()
{
    if (keepsBackdrop_)
        update();
    else
        update(circle_);
}

double RotatingImageView::pixelTurn() const
{
    const double rim = std::max(width(), height()) / 2.0;
    return rim > 1 ? 1 / rim : 1;
}

void RotatingImageView::keepBackdrop()
{
    keepsBackdrop_ = true;
    setAttribute(Qt::WA_OpaquePaintEvent);
    invalidateBackdrop();
}

void RotatingImageView::invalidateBackdrop()
{
    backdrop_ = QPixmap();
    update();
}

void RotatingImageView::moveEvent(QMoveEvent* event)
{
    PointImageView::moveEvent(event);
    if (keepsBackdrop_)
        invalidateBackdrop();
}

void RotatingImageView::resizeEvent(QResizeEvent* event)
{
    PointImageView::resizeEvent(event);
    circle_ = QRegion(rect(), QRegion::Ellipse);
    if (keepsBackdrop_)
        invalidateBackdrop();
}

void RotatingImageView::paintInPoints(QPainter& painter)
{
    if (image().isNull()) {
        if (keepsBackdrop_)
            paintBackdrop(painter);
        return;
    }
    const TurnedImages::Place place{size(), devicePixelRatioF(), bounds().size(), pixelsPerPoint()};
    if (turning_) {
        const long at = turnStep(rotation_);
        paintCopy(painter, turnedImages_.turned(image(), backdrop(), place, pixelTurn(), at), at);
        return;
    }
    const long at = restStep(rotation_);
    if (const QPixmap* copy = turnedImages_.kept(image(), backdrop(), place, pixelTurn(), at)) {
        paintCopy(painter, *copy, at);
        return;
    }
    // A new copy costs more than one straight drawing, clipped to the repaint.
    if (keepsBackdrop_)
        paintBackdrop(painter);
    shownRotation_ = rotation_;
    RotationPainter::turn(painter, bounds().center(), rotation_);
    PointImageView::paintInPoints(painter);
}

void RotatingImageView::paintCopy(QPainter& painter, const QPixmap& copy, long step)
{
    shownRotation_ = static_cast<double>(step) * pixelTurn();
    painter.save();
    painter.resetTransform();
    // Over the backdrop, the copy is the whole of the view's pixels: an
    // untransformed blit, with no blending.
    if (keepsBackdrop_)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, copy);
    painter.restore();
}

const QPixmap& RotatingImageView::backdrop()
{
    if (keepsBackdrop_ && backdrop_.isNull())
        backdrop_ = Backdrop::under(*this);
    return backdrop_;
}

void RotatingImageView::paintBackdrop(QPainter& painter)
{
    backdrop();
    painter.save();
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, backdrop_);
    painter.restore();
}
