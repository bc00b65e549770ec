#include "ui/main/HeadingMarkerView.h"

#include "ui/kit/AttributedTextPainter.h"
#include "ui/main/RotationPainter.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QTransform>

#include <cmath>

HeadingMarkerView::HeadingMarkerView(QWidget* parent) : PointView(parent), number_(new PointLabel(this)) {}

void HeadingMarkerView::resizeEvent(QResizeEvent* event)
{
    PointView::resizeEvent(event);
    shownArea_ = rect();
}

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

void HeadingMarkerView::setNumberShadow(const QColor& color, double radius, QPointF offset)
{
    shadow_ = Shadow{color, radius, offset};
    shadowPixmap_ = QPixmap();
    update();
}

void HeadingMarkerView::setRotation(double radians)
{
    rotation_ = radians;
    const QRect numberWas = number_->geometry();
    placeNumber();
    // The shadow reaches past the number: where the number moved, so must it.
    const double rim = std::max(width(), height()) / 2.0;
    if (std::fabs(radians - shownRotation_) * rim >= 1 || number_->geometry() != numberWas)
        update(QRegion(shownArea_) + markArea());
}

QRect HeadingMarkerView::markArea() const
{
    const double ppp = pixelsPerPoint();
    QRectF area;
    if (!pointer_.isNull()) {
        QTransform turn;
        RotationPainter::turn(turn, bounds().center(), rotation_);
        const QRectF pointer(bounds().center().x() - pointerSize_.width() / 2, 0, pointerSize_.width(),
                             pointerSize_.height());
        area = turn.mapRect(pointer);
    }
    if (shadow_) {
        const double margin = 2 * shadow_->radius;
        const PointRect at = number_->frame();
        area |= QRectF(at.x - margin, at.y - margin, at.width + 2 * margin, at.height + 2 * margin);
    }
    // A pixel more on each side for the smoothing of the edges.
    const QRectF pixels(area.x() * ppp, area.y() * ppp, area.width() * ppp, area.height() * ppp);
    return pixels.toAlignedRect().adjusted(-1, -1, 1, 1);
}

void HeadingMarkerView::placeNumber()
{
    // The number's centre turns with the pointer about the view's centre.
    const QPointF centre = bounds().center();
    const QPointF offset(numberFrame_.x + numberFrame_.width / 2 - centre.x(),
                         numberFrame_.y + numberFrame_.height / 2 - centre.y());
    const QPointF turned = centre + QTransform().rotateRadians(rotation_).map(offset);
    // On whole pixels, so that the number keeps its size in pixels, and with
    // it the drawing its label keeps, wherever it rides.
    const double ppp = pixelsPerPoint();
    const auto onPixels = [ppp](double points) { return std::round(points * ppp) / ppp; };
    number_->setFrame({onPixels(turned.x() - numberFrame_.width / 2), onPixels(turned.y() - numberFrame_.height / 2),
                       numberFrame_.width, numberFrame_.height});
}

void HeadingMarkerView::paintInPoints(QPainter& painter)
{
    shownRotation_ = rotation_;
    shownArea_ = markArea();
    if (!pointer_.isNull()) {
        painter.save();
        RotationPainter::turn(painter, bounds().center(), rotation_);
        const QRectF target(bounds().center().x() - pointerSize_.width() / 2, 0, pointerSize_.width(),
                            pointerSize_.height());
        painter.drawPixmap(target, pointer_, QRectF(pointer_.rect()));
        painter.restore();
    }
    paintShadow(painter);
}

void HeadingMarkerView::paintShadow(QPainter& painter)
{
    if (!shadow_ || number_->isHidden() || number_->text().isEmpty())
        return;
    const PointRect at = number_->frame();
    if (shadowPixmap_.isNull() || shadowText_ != number_->attributedText() || shadowSize_ != QSizeF(at.width, at.height)) {
        shadowText_ = number_->attributedText();
        shadowSize_ = QSizeF(at.width, at.height);
        shadowPixmap_ = blurredNumber();
    }
    const double margin = 2 * shadow_->radius;
    painter.drawPixmap(QPointF(at.x - margin, at.y - margin), shadowPixmap_);
}

// The number's glyphs, drawn in the shadow's colour with the blur and offset
// of a drop shadow effect around them, on a margin wide enough for the blur.
QPixmap HeadingMarkerView::blurredNumber() const
{
    const double ppp = pixelsPerPoint();
    const double margin = 2 * shadow_->radius;
    const QSizeF points = shadowSize_ + QSizeF(2 * margin, 2 * margin);
    const QSize pixels(static_cast<int>(std::ceil(points.width() * ppp)), static_cast<int>(std::ceil(points.height() * ppp)));

    QPixmap glyphs(pixels);
    glyphs.fill(Qt::transparent);
    {
        QPainter painter(&glyphs);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(ppp, ppp);
        AttributedText plain(shadowText_.text());
        AttributedTextPainter::paint(painter, *number_, plain,
                                     {number_->viewFont(), shadow_->color, number_->textAlignment(), number_->numberOfLines()},
                                     QRectF(QPointF(margin, margin), shadowSize_));
    }
    QGraphicsScene scene;
    QGraphicsPixmapItem* item = scene.addPixmap(glyphs);
    auto* effect = new QGraphicsDropShadowEffect;
    effect->setColor(shadow_->color);
    effect->setBlurRadius(shadow_->radius * ppp);
    effect->setOffset(shadow_->offset * ppp);
    item->setGraphicsEffect(effect);
    QPixmap blurred(pixels);
    blurred.fill(Qt::transparent);
    {
        QPainter painter(&blurred);
        const QRectF area(QPointF(0, 0), QSizeF(pixels));
        scene.render(&painter, area, area);
    }
    blurred.setDevicePixelRatio(ppp);
    return blurred;
}
