#include "ui/kit/PointLabel.h"

#include "ui/kit/AttributedTextPainter.h"

PointLabel::PointLabel(QWidget* parent) : PointView(parent) {}

void PointLabel::setText(const QString& text) { setAttributedText(AttributedText(text)); }

void PointLabel::setAttributedText(const AttributedText& text)
{
    // Read-outs are set at every event, mostly to what they already show.
    if (text == text_)
        return;
    text_ = text;
    update();
}

void PointLabel::setViewFont(const ViewFont& font)
{
    font_ = font;
    update();
}

void PointLabel::setTextColor(const QColor& color)
{
    textColor_ = color;
    update();
}

void PointLabel::setTextAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void PointLabel::setNumberOfLines(int lines)
{
    numberOfLines_ = lines;
    update();
}

void PointLabel::paintInPoints(QPainter& painter)
{
    AttributedTextPainter::paint(painter, *this, text_, {font_, textColor_, alignment_, numberOfLines_}, bounds());
}
