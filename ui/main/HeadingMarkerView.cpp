#include "ui/main/HeadingMarkerView.h"

#include "ui/main/RotationPainter.h"

#include <QPainter>
#include <QTransform>

HeadingMarkerView::HeadingMarkerView(QWidget* parent) : PointView(parent), number_(new PointLabel(this)) {}

void HeadingMarkerView::setFrame(const PointRect& frame)
{
    PointView::setFrame(frame);
    placeNumber();
}

void HeadingMarkerView::setNumberFrame(const PointRect& frame)
{
    numberFrame_ = frame;
    placeNumber();
}

void HeadingMarkerView::setPointerImage(const QPixmap& image, QSizeF size)
{
    pointer_ = image;
    pointerSize_ = size;
    update();
}

void HeadingMarkerView::setRotation(double radians)
{
    rotation_ = radians;
    placeNumber();
    update();
}

void HeadingMarkerView::placeNumber()
{
    // The number's centre turns with the pointer about the view's centre.
    const QPointF centre = bounds().center();
    const QPointF offset(numberFrame_.x + numberFrame_.width / 2 - centre.x(),
                         numberFrame_.y + numberFrame_.height / 2 - centre.y());
    const QPointF turned = centre + QTransform().rotateRadians(rotation_).map(offset);
    number_->setFrame({turned.x() - numberFrame_.width / 2, turned.y() - numberFrame_.height / 2, numberFrame_.width,
                       numberFrame_.height});
}

void HeadingMarkerView::paintInPoints(QPainter& painter)
{
    if (pointer_.isNull())
        return;
    RotationPainter::turn(painter, bounds().center(), rotation_);
    const QRectF target(bounds().center().x() - pointerSize_.width() / 2, 0, pointerSize_.width(),
                        pointerSize_.height());
    painter.drawPixmap(target, pointer_, QRectF(pointer_.rect()));
}
