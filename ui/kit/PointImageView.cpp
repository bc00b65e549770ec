#include "ui/kit/PointImageView.h"

#include <QPainter>

PointImageView::PointImageView(QWidget* parent) : PointView(parent) {}

void PointImageView::setImage(const QPixmap& image)
{
    image_ = image;
    update();
}

void PointImageView::paintInPoints(QPainter& painter)
{
    if (!image_.isNull())
        painter.drawPixmap(bounds(), image_, QRectF(image_.rect()));
}
