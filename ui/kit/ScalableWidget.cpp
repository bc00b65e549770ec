/*
 * Lets the screen adaptation read and set any widget through one interface. Each call casts the
 * widget to PointView: if that succeeds the view answers itself, otherwise the pixel geometry is
 * converted to or from points, and fonts are empty and ignored. Walking a tree goes through
 * forEachChildOf(), which visits direct children only; the visitor descends by calling
 * forEachSubview() on what it gets.
 */
#include "ui/kit/ScalableWidget.h"

#include "ui/kit/PointView.h"

#include <QWidget>

namespace {

PointView* asPointView(QWidget* widget) { return dynamic_cast<PointView*>(widget); }

}  // namespace

void ScalableWidget::forEachChildOf(QWidget* parent, const std::function<void(ScalableView&)>& visit)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // children() also lists layouts and other objects that are no widgets, and a child that is
        // a window has its own place on the screen.
        if (!widget || widget->isWindow())
            continue;
        if (PointView* view = asPointView(widget)) {
            visit(*view);
        } else {
            // The wrapper lives for this one visit, so a visitor must not keep the reference.
            ScalableWidget other(widget);
            visit(other);
        }
    }
}

ScalableView::Kind ScalableWidget::kind() const
{
    const PointView* view = asPointView(widget_);
    return view ? view->kind() : Kind::Other;
}

void ScalableWidget::forEachSubview(const std::function<void(ScalableView&)>& visit) { forEachChildOf(widget_, visit); }

PointRect ScalableWidget::frame() const
{
    if (const PointView* view = asPointView(widget_))
        return view->frame();
    const QRect geometry = widget_->geometry();
    const double ppp = PointView::pixelsPerPoint();
    return {geometry.x() / ppp, geometry.y() / ppp, geometry.width() / ppp, geometry.height() / ppp};
}

void ScalableWidget::setFrame(const PointRect& frame)
{
    if (PointView* view = asPointView(widget_))
        view->setFrame(frame);
    else
        widget_->setGeometry(PointView::pixelRect(frame));
}

ViewFont ScalableWidget::viewFont() const
{
    const PointView* view = asPointView(widget_);
    return view ? view->viewFont() : ViewFont{};
}

void ScalableWidget::setViewFont(const ViewFont& font)
{
    if (PointView* view = asPointView(widget_))
        view->setViewFont(font);
}
