/*
 * Draws a button's image and title, and turns touches and the left mouse button into its actions.
 * The base view keeps the drawing that paintInPoints() makes, so the setters here call redraw() to
 * have it made again. Touches arrive in event() and the mouse in its own handlers, but a finished
 * press of either kind ends in released(), which runs touch up before it decides on a tap.
 */
#include "ui/kit/PointButton.h"

#include "ui/kit/AttributedTextPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

PointButton::PointButton(QWidget* parent) : PointView(parent)
{
    keepDrawing();
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void PointButton::setTitle(const QString& title) { setAttributedTitle(AttributedText(title)); }

void PointButton::setAttributedTitle(const AttributedText& title)
{
    title_ = title;
    redraw();
}

void PointButton::setViewFont(const ViewFont& font)
{
    titleFont_ = font;
    redraw();
}

void PointButton::setTitleColor(const QColor& color)
{
    titleColor_ = color;
    redraw();
}

QPixmap PointButton::image(State state) const
{
    return state == State::Selected && !selectedImage_.isNull() ? selectedImage_ : normalImage_;
}

void PointButton::setImage(const QPixmap& image, State state)
{
    (state == State::Selected ? selectedImage_ : normalImage_) = image;
    redraw();
}

void PointButton::setImagePlace(ImagePlace place)
{
    imagePlace_ = place;
    redraw();
}

void PointButton::setSelected(bool selected)
{
    selected_ = selected;
    redraw();
}

void PointButton::tap() { run(tapAction_, this); }

void PointButton::run(const Action& action, PointButton* sender)
{
    // Calling an empty std::function throws, and an action that was not set is one.
    if (action)
        action(sender);
}

void PointButton::paintInPoints(QPainter& painter)
{
    const QPixmap shown = image(selected_ ? State::Selected : State::Normal);
    if (!shown.isNull()) {
        QSizeF size = shown.deviceIndependentSize();
        // Only an image too large is scaled: 40 by 20 in bounds of 20 by 20 becomes 20 by 10.
        if (size.width() > bounds().width() || size.height() > bounds().height())
            size.scale(bounds().size(), Qt::KeepAspectRatio);
        QRectF target(bounds().center() - QPointF(size.width() / 2, size.height() / 2), size);
        if (imagePlace_ == ImagePlace::Top)
            target.moveTop(0);
        painter.drawPixmap(target, shown, QRectF(shown.rect()));
    }
    AttributedTextPainter::paint(painter, *this, title_, {titleFont_, titleColor_, Qt::AlignHCenter, 1}, bounds());
}

// The first finger only: a second one on the same button changes nothing.
bool PointButton::event(QEvent* event)
{
    // Returning true accepts the touch; Qt would otherwise offer it again as mouse events, which
    // run the same actions.
    switch (event->type()) {
    case QEvent::TouchBegin:
        run(touchDownAction_, this);
        return true;
    case QEvent::TouchEnd:
        released(static_cast<QTouchEvent*>(event)->points().front().position());
        return true;
    case QEvent::TouchCancel:
        run(touchUpAction_, this);
        return true;
    case QEvent::TouchUpdate:
        return true;
    default:
        return PointView::event(event);
    }
}

void PointButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    run(touchDownAction_, this);
}

void PointButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    released(event->position());
}

void PointButton::released(QPointF at)
{
    run(touchUpAction_, this);
    // The position is in the widget's pixels, as rect() is; bounds() is in points and would
    // misjudge the edges wherever a point is not one pixel.
    if (rect().contains(at.toPoint()))
        run(tapAction_, this);
}
