#include "ui/kit/PointView.h"

#include "platform/SharedServices.h"
#include "ui/kit/ScalableWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <typeinfo>

PointView::PointView(QWidget* parent) : QWidget(parent) { setGeometry(pixelRect(frame_)); }

double PointView::pixelsPerPoint()
{
    const double scale = std::fabs(platform::sharedServices().screen.scale);
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

QRect PointView::pixelRect(const PointRect& frame)
{
    // Edges are rounded, not sizes, so views that meet in points meet in pixels.
    const double ppp = pixelsPerPoint();
    const auto pixel = [ppp](double points) { return static_cast<int>(std::lround(points * ppp)); };
    const int left = pixel(frame.x);
    const int top = pixel(frame.y);
    return QRect(left, top, pixel(frame.x + frame.width) - left, pixel(frame.y + frame.height) - top);
}

void PointView::setFrame(const PointRect& frame)
{
    frame_ = frame;
    setGeometry(pixelRect(frame));
}

QRectF PointView::bounds() const { return QRectF(0, 0, frame_.width, frame_.height); }

ScalableView::Kind PointView::kind() const
{
    return typeid(*this) == typeid(PointView) ? Kind::PlainView : Kind::Other;
}

void PointView::forEachSubview(const std::function<void(ScalableView&)>& visit)
{
    ScalableWidget::forEachChildOf(this, visit);
}

void PointView::setBackgroundColor(const QColor& color)
{
    backgroundColor_ = color;
    update();
}

void PointView::setBorderWidth(double points)
{
    borderWidth_ = points;
    update();
}

void PointView::setBorderColor(const QColor& color)
{
    borderColor_ = color;
    update();
}

void PointView::setCornerRadius(double points)
{
    cornerRadius_ = points;
    update();
}

void PointView::paintInPoints(QPainter&) {}

// A rounded background and the border, each drawn once for each size and
// look and kept: a path fill or a stroke that a view repainted under a
// moving one would otherwise pay every frame.
void PointView::paintDecoration(QPainter& painter, const QRectF& area, Layer layer)
{
    Cached& cached = layer == Layer::Background ? background_ : border_;
    const Decoration look{size(), backgroundColor_, borderWidth_, borderColor_, cornerRadius_};
    if (cached.pixmap.isNull() || !(cached.look == look)) {
        cached.look = look;
        const double ppp = pixelsPerPoint();
        const double dpr = devicePixelRatioF();
        cached.pixmap = QPixmap(size() * dpr);
        cached.pixmap.setDevicePixelRatio(dpr);
        cached.pixmap.fill(Qt::transparent);
        QPainter drawn(&cached.pixmap);
        drawn.setRenderHint(QPainter::Antialiasing);
        drawn.scale(ppp, ppp);
        if (layer == Layer::Background) {
            QPainterPath outline;
            outline.addRoundedRect(area, cornerRadius_, cornerRadius_);
            drawn.fillPath(outline, backgroundColor_);
        } else {
            // The border lies inside the bounds, as a layer's border does.
            const double inset = borderWidth_ / 2;
            QPainterPath border;
            const double radius = std::max(0.0, cornerRadius_ - inset);
            border.addRoundedRect(area.adjusted(inset, inset, -inset, -inset), radius, radius);
            drawn.setPen(QPen(borderColor_, borderWidth_));
            drawn.setBrush(Qt::NoBrush);
            drawn.drawPath(border);
        }
    }
    painter.save();
    painter.resetTransform();
    painter.drawPixmap(0, 0, cached.pixmap);
    painter.restore();
}

void PointView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double ppp = pixelsPerPoint();
    painter.scale(ppp, ppp);
    // The widget's pixels, in points: the frame as it landed on the pixel grid.
    const QRectF area(0, 0, width() / ppp, height() / ppp);
    if (cornerRadius_ <= 0 && backgroundColor_.alpha() > 0)
        painter.fillRect(area, backgroundColor_);
    else if (backgroundColor_.alpha() > 0)
        paintDecoration(painter, area, Layer::Background);
    if (cornerRadius_ > 0) {
        painter.save();
        QPainterPath outline;
        outline.addRoundedRect(area, cornerRadius_, cornerRadius_);
        painter.setClipPath(outline);
        paintInPoints(painter);
        painter.restore();
    } else {
        painter.save();
        paintInPoints(painter);
        painter.restore();
    }
    if (borderWidth_ > 0)
        paintDecoration(painter, area, Layer::Border);
}
