#include "ui/kit/PointLabel.h"

#include "ui/kit/AttributedTextPainter.h"

#include <QPainter>

PointLabel::PointLabel(QWidget* parent) : PointView(parent) {}

void PointLabel::setText(const QString& text) { setAttributedText(AttributedText(text)); }

void PointLabel::setAttributedText(const AttributedText& text)
{
    // Read-outs are set at every event, mostly to what they already show.
    if (text == text_)
        return;
    text_ = text;
    changed();
}

void PointLabel::setViewFont(const ViewFont& font)
{
    font_ = font;
    changed();
}

void PointLabel::setTextColor(const QColor& color)
{
    textColor_ = color;
    changed();
}

void PointLabel::setTextAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    changed();
}

void PointLabel::setNumberOfLines(int lines)
{
    numberOfLines_ = lines;
    changed();
}

void PointLabel::keepDrawnText()
{
    keepsDrawing_ = true;
    changed();
}

void PointLabel::changed()
{
    drawn_ = QPixmap();
    update();
}

void PointLabel::paintInPoints(QPainter& painter)
{
    if (!keepsDrawing_) {
        paintText(painter);
        return;
    }
    const double dpr = devicePixelRatioF();
    if (drawn_.isNull() || drawn_.size() != size() * dpr) {
        drawn_ = QPixmap(size() * dpr);
        drawn_.setDevicePixelRatio(dpr);
        drawn_.fill(Qt::transparent);
        QPainter text(&drawn_);
        text.setRenderHints(painter.renderHints());
        text.scale(pixelsPerPoint(), pixelsPerPoint());
        paintText(text);
    }
    painter.save();
    painter.resetTransform();
    painter.drawPixmap(0, 0, drawn_);
    painter.restore();
}

void PointLabel::paintText(QPainter& painter)
{
    AttributedTextPainter::paint(painter, *this, text_, {font_, textColor_, alignment_, numberOfLines_}, bounds());
}
