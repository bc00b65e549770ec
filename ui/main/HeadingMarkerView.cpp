#include "ui/main/HeadingMarkerView.h"

#include "ui/kit/AttributedTextPainter.h"
#include "ui/main/RotationPainter.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

HeadingMarkerView::HeadingMarkerView(std::size_t keptBytes, QWidget* parent)
    : PointView(parent), number_(new PointLabel(this)), pointers_(qsizetype(keptBytes))
{
}

void HeadingMarkerView::resizeEvent(QResizeEvent* event)
{
    PointView::resizeEvent(event);
    shownArea_ = rect();
    pointers_.clear();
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
    pointers_.clear();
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
    if (std::fabs(radians - shownRotation_) * rim() < 1 && number_->geometry() == numberWas)
        return;
    // A step of a turn moves the mark by a few pixels: one rectangle round
    // both places clips the views under it far more cheaply than two.
    const QRect goes = markArea();
    if (goes.intersects(shownArea_))
        update(goes | shownArea_);
    else
        update(QRegion(shownArea_) + goes);
}

QRect HeadingMarkerView::markArea() const
{
    QRectF area;
    if (!pointer_.isNull()) {
        QTransform turn;
        RotationPainter::turn(turn, bounds().center(), rotation_);
        area = turn.mapRect(pointerTarget());
    }
    if (shadow_) {
        const double margin = 2 * shadow_->radius;
        const PointRect at = number_->frame();
        area |= QRectF(at.x - margin, at.y - margin, at.width + 2 * margin, at.height + 2 * margin);
    }
    return pixelsReached(area);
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
    painter.save();
    painter.resetTransform();
    if (!pointer_.isNull()) {
        const TurnedPointer& pointer = turnedPointer(std::lround(rotation_ * rim()));
        painter.drawPixmap(pointer.at, pointer.pixels);
    }
    paintShadow(painter);
    painter.restore();
}

double HeadingMarkerView::rim() const { return std::max(width(), height()) / 2.0; }

QRectF HeadingMarkerView::pointerTarget() const
{
    return {bounds().center().x() - pointerSize_.width() / 2, 0, pointerSize_.width(), pointerSize_.height()};
}

// Turned once for each pixel step at the rim and kept: Qt draws a turned
// image span by span, and hands tall ones to its pool thread.
const HeadingMarkerView::TurnedPointer& HeadingMarkerView::turnedPointer(long step)
{
    if (const TurnedPointer* kept = pointers_.object(step))
        return *kept;
    const double ppp = pixelsPerPoint();
    QTransform turn;
    turn.scale(ppp, ppp);
    RotationPainter::turn(turn, bounds().center(), static_cast<double>(step) / rim());
    const QRect area = turn.mapRect(pointerTarget()).toAlignedRect().adjusted(-1, -1, 1, 1);
    QPixmap pixels(area.size());
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(turn * QTransform::fromTranslate(-area.x(), -area.y()));
    painter.drawPixmap(pointerTarget(), pointer_, QRectF(pointer_.rect()));
    painter.end();
    // A copy over the budget is kept alone.
    const qsizetype bytes = std::min(qsizetype(pixels.width()) * pixels.height() * 4, pointers_.maxCost());
    pointers_.insert(step, new TurnedPointer{std::move(pixels), area.topLeft()}, bytes);
    return *pointers_.object(step);
}

// In the view's pixels, on whole ones: an untransformed copy is a blit.
void HeadingMarkerView::paintShadow(QPainter& painter)
{
    if (!shadow_ || number_->isHidden() || number_->text().isEmpty())
        return;
    const PointRect at = number_->frame();
    if (shadowPixmap_.isNull() || shadowText_ != number_->attributedText() ||
        shadowSize_ != QSizeF(at.width, at.height)) {
        shadowText_ = number_->attributedText();
        shadowSize_ = QSizeF(at.width, at.height);
        shadowPixmap_ = blurredNumber();
    }
    const double ppp = pixelsPerPoint();
    const double margin = 2 * shadow_->radius;
    painter.drawPixmap(QPoint(static_cast<int>(std::lround((at.x - margin) * ppp)),
                              static_cast<int>(std::lround((at.y - margin) * ppp))),
                       shadowPixmap_);
}

// The number's glyphs, drawn in the shadow's colour with the blur and offset
// of a drop shadow effect around them, on a margin wide enough for the blur.
QPixmap HeadingMarkerView::blurredNumber() const
{
    const double ppp = pixelsPerPoint();
    const double margin = 2 * shadow_->radius;
    const QSizeF points = shadowSize_ + QSizeF(2 * margin, 2 * margin);
    const QSize pixels(static_cast<int>(std::ceil(points.width() * ppp)),
                       static_cast<int>(std::ceil(points.height() * ppp)));

    QPixmap glyphs(pixels);
    glyphs.fill(Qt::transparent);
    {
        QPainter painter(&glyphs);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(ppp, ppp);
        AttributedText plain(shadowText_.text());
        AttributedTextPainter::paint(
            painter, *number_, plain,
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
    return blurred;
}
