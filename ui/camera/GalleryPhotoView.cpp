/*
 * Holds one image and a marker flag and paints them on demand: the image scaled to fit, then a
 * dark disc with a white triangle over it. The setters only store and ask for a repaint, so
 * fitting happens at paint time from the current bounds.
 */
#include "ui/camera/GalleryPhotoView.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

GalleryPhotoView::GalleryPhotoView(QWidget* parent) : PointView(parent) {}

void GalleryPhotoView::setImage(const QImage& image)
{
    image_ = image;
    update();
}

void GalleryPhotoView::setShowsPlayMarker(bool shows)
{
    playMarker_ = shows;
    update();
}

QRectF GalleryPhotoView::fittedRect(QSizeF image, const QRectF& bounds)
{
    if (image.isEmpty())
        return {};
    // Scales up as well as down: 4000 by 3000 in 320 by 400 becomes 320 by 240, starting 80 below
    // the top.
    const QSizeF fitted = image.scaled(bounds.size(), Qt::KeepAspectRatio);
    return {bounds.center().x() - fitted.width() / 2, bounds.center().y() - fitted.height() / 2, fitted.width(),
            fitted.height()};
}

void GalleryPhotoView::paintInPoints(QPainter& painter)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image_.isNull())
        painter.drawImage(fittedRect(image_.size(), bounds()), image_);
    if (!playMarker_)
        return;
    // On a 100-point square the disc is 30 across and arm is 6.6.
    const double side = std::min(bounds().width(), bounds().height()) * 0.3;
    const QPointF centre = bounds().center();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 120));
    painter.drawEllipse(centre, side / 2, side / 2);
    painter.setBrush(Qt::white);
    const double arm = side * 0.22;
    painter.drawPolygon(
        QPolygonF({centre + QPointF(-arm * 0.7, -arm), centre + QPointF(-arm * 0.7, arm), centre + QPointF(arm, 0)}));
}
