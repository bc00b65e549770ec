#include "ui/kit/PointView.h"

#include "platform/SharedServices.h"
#include "ui/kit/ScalableWidget.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <typeinfo>

PointView::PointView(QWidget* parent) : QWidget(parent) { setGeometry(pixelRect(frame_)); }

namespace {

double positiveOrOne(double value) { return std::isfinite(value) && value > 0 ? value : 1; }

}  // namespace

double PointView::pixelsPerPoint()
{
    return devicePixelsPerPoint() / positiveOrOne(platform::sharedServices().screen.devicePixelRatio);
}

double PointView::devicePixelsPerPoint() { return positiveOrOne(std::fabs(platform::sharedServices().screen.scale)); }

QRect PointView::pixelRect(const PointRect& frame)
{
    // Edges are rounded, not sizes, so views that meet in points meet in pixels.
    const double ppp = pixelsPerPoint();
    const auto pixel = [ppp](double points) { return static_cast<int>(std::lround(points * ppp)); };
    const int left = pixel(frame.x);
    const int top = pixel(frame.y);
    return QRect(left, top, pixel(frame.x + frame.width) - left, pixel(frame.y + frame.height) - top);
}

QRect PointView::pixelsReached(const QRectF& points)
{
    const double ppp = pixelsPerPoint();
    const QRectF pixels(points.x() * ppp, points.y() * ppp, points.width() * ppp, points.height() * ppp);
    return pixels.toAlignedRect().adjusted(-1, -1, 1, 1);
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

void PointView::redraw()
{
    drawingStale_ = true;
    update();
}

void PointView::paintContent(QPainter& painter)
{
    painter.save();
    if (!keepsDrawing_) {
        paintInPoints(painter);
        painter.restore();
        return;
    }
    const double dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (drawing_.size() != pixels) {
        drawing_ = QPixmap(pixels);
        drawing_.setDevicePixelRatio(dpr);
        drawingStale_ = true;
    }
    if (drawingStale_) {
        drawingStale_ = false;
        drawing_.fill(Qt::transparent);
        QPainter drawn(&drawing_);
        drawn.setRenderHints(painter.renderHints());
        drawn.scale(pixelsPerPoint(), pixelsPerPoint());
        paintInPoints(drawn);
    }
    painter.resetTransform();
    painter.drawPixmap(0, 0, drawing_);
    painter.restore();
}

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
    if (layer == Layer::Border)
        drawAround(painter, cached.pixmap, borderHole(area));
    else
        painter.drawPixmap(0, 0, cached.pixmap);
    painter.restore();
}

// The widget's pixels inside the border's inner edge, well clear of its
// rounded corners: a view that turns inside a round border repaints most of
// the border view's area, and there the border has no pixels to blend.
QRect PointView::borderHole(const QRectF& area) const
{
    const double radius = std::clamp(cornerRadius_, 0.0, std::min(area.width(), area.height()) / 2);
    // A pixel more for the stroke's antialiased edge.
    const double inset = (borderWidth_ + radius * (1 - std::numbers::sqrt2 / 2)) * pixelsPerPoint() + 1;
    const int left = static_cast<int>(std::ceil(inset));
    const int right = static_cast<int>(std::floor(width() - inset));
    const int bottom = static_cast<int>(std::floor(height() - inset));
    return QRect(QPoint(left, left), QPoint(right - 1, bottom - 1));
}

// `pixmap` over the whole widget but `hole`, in four strips round it.
void PointView::drawAround(QPainter& painter, const QPixmap& pixmap, const QRect& hole) const
{
    const QRect whole = rect();
    if (hole.isEmpty() || !whole.contains(hole)) {
        painter.drawPixmap(0, 0, pixmap);
        return;
    }
    const double dpr = pixmap.devicePixelRatio();
    const QRect strips[] = {
        QRect(0, 0, whole.width(), hole.top()),
        QRect(0, hole.bottom() + 1, whole.width(), whole.height() - hole.bottom() - 1),
        QRect(0, hole.top(), hole.left(), hole.height()),
        QRect(hole.right() + 1, hole.top(), whole.width() - hole.right() - 1, hole.height()),
    };
    for (const QRect& strip : strips) {
        if (!strip.isEmpty())
            painter.drawPixmap(QRectF(strip), pixmap,
                               QRectF(QPointF(strip.topLeft()) * dpr, QSizeF(strip.size()) * dpr));
    }
}

namespace {

// The area of `view` that opaque views cover where they lie stacked over it
// outside its own branch: its later siblings, theirs up to the window, and
// their descendants. The window leaves out what opaque children cover, but
// paints a view in full under an opaque cousin.
void addOpaque(const QWidget& view, const QWidget& over, QRegion& covered)
{
    if (over.isHidden() || over.isWindow())
        return;
    if (over.testAttribute(Qt::WA_OpaquePaintEvent)) {
        covered += QRect(over.mapTo(view.window(), QPoint()) - view.mapTo(view.window(), QPoint()), over.size());
        return;
    }
    for (const QObject* child : over.children())
        if (const auto* widget = qobject_cast<const QWidget*>(child))
            addOpaque(view, *widget, covered);
}

QRegion coveredAbove(const QWidget& view)
{
    QRegion covered;
    for (const QWidget* level = &view; !level->isWindow() && level->parentWidget(); level = level->parentWidget()) {
        const QObjectList& siblings = level->parentWidget()->children();
        for (qsizetype index = siblings.indexOf(level) + 1; index < siblings.size(); ++index)
            if (const auto* widget = qobject_cast<const QWidget*>(siblings[index]))
                addOpaque(view, *widget, covered);
    }
    return covered;
}

}  // namespace

void PointView::paintEvent(QPaintEvent* event)
{
    // Only the window's own repaint, which Qt sends to its backing store,
    // paints the covering views as well; a grab or a backdrop of this view
    // draws all it is asked for. A view covered in full opens no painter.
    QBackingStore* store = backingStore();
    std::optional<QRegion> shown;
    if (store && redirected(nullptr) == store->paintDevice()) {
        const QRegion covered = coveredAbove(*this);
        if (covered.intersects(event->region())) {
            shown = event->region() - covered;
            if (shown->isEmpty())
                return;
        }
    }
    QPainter painter(this);
    if (shown)
        painter.setClipRegion(*shown);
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
        painter.setClipPath(outline, Qt::IntersectClip);
        paintContent(painter);
        painter.restore();
    } else {
        paintContent(painter);
    }
    if (borderWidth_ > 0)
        paintDecoration(painter, area, Layer::Border);
}
