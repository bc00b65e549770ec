#include "ui/kit/PointImageView.h"

#include <QPainter>
#include <QTransform>

PointImageView::PointImageView(QWidget* parent) : PointView(parent) {}

void PointImageView::setImage(const QPixmap& image)
{
    image_ = image;
    update();
}

void PointImageView::paintInPoints(QPainter& painter)
{
    if (image_.isNull())
        return;
    // Artwork made at the view's pixels is copied as it is: Qt blits an image
    // only where nothing scales it, and sends a scaled one, even at one to
    // one, span by span through its pool thread.
    const double ppp = pixelsPerPoint();
    if (image_.size() == size() && devicePixelRatioF() == 1 && painter.transform() == QTransform::fromScale(ppp, ppp)) {
        painter.save();
        painter.resetTransform();
        painter.drawPixmap(QRectF(rect()), image_, QRectF(image_.rect()));
        painter.restore();
        return;
    }
    painter.drawPixmap(bounds(), image_, QRectF(image_.rect()));
}
