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

void RotatingImageView::turnImage()
{
    // The pixels of the last turn are drawn over, not allocated afresh: a
    // new buffer of this size costs the kernel a page fault per page.
    const double dpr = devicePixelRatioF();
    if (turned_.size() != size() * dpr || turned_.devicePixelRatio() != dpr) {
        turned_ = QPixmap(size() * dpr);
        turned_.setDevicePixelRatio(dpr);
    }
    turned_.fill(Qt::transparent);
    QPainter painter(&turned_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double ppp = pixelsPerPoint();
    painter.scale(ppp, ppp);
    RotationPainter::turn(painter, bounds().center(), rotation_);
    PointImageView::paintInPoints(painter);
    turnedImage_ = image().cacheKey();
    turnedRotation_ = rotation_;
}

void RotatingImageView::paintInPoints(QPainter& painter)
{
    if (image().isNull())
        return;
    if (turned_.deviceIndependentSize() != QSizeF(size()) || turnedImage_ != image().cacheKey() || turnedRotation_ != rotation_)
        turnImage();
    shownRotation_ = rotation_;
    // The kept pixels land on the widget's own, one to one.
    painter.save();
    painter.resetTransform();
    painter.drawPixmap(0, 0, turned_);
    painter.restore();
}
