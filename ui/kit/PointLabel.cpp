#include "ui/kit/PointLabel.h"

#include "ui/kit/AttributedTextPainter.h"

#include <QPainter>

#include <algorithm>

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

void PointLabel::changed()
{
    drawings_.clear();
    update();
}

void PointLabel::paintInPoints(QPainter& painter)
{
    if (!paintedOnce_) {
        paintedOnce_ = true;
        paintText(painter);
        return;
    }
    painter.save();
    painter.resetTransform();
    painter.drawPixmap(0, 0, drawingOf(painter.renderHints()));
    painter.restore();
}

const QPixmap& PointLabel::drawingOf(QPainter::RenderHints hints)
{
    if (!drawings_.empty() && drawings_.front().pixels.size() != size() * devicePixelRatioF())
        drawings_.clear();
    const auto kept = std::find_if(drawings_.begin(), drawings_.end(), [this](const Drawing& d) { return d.text == text_; });
    if (kept != drawings_.end()) {
        drawings_.splice(drawings_.begin(), drawings_, kept);
        return drawings_.front().pixels;
    }
    if (drawings_.size() == kKeptTexts)
        drawings_.pop_back();
    drawings_.push_front({text_, drawnText(hints)});
    return drawings_.front().pixels;
}

QPixmap PointLabel::drawnText(QPainter::RenderHints hints)
{
    const double dpr = devicePixelRatioF();
    QPixmap pixmap(size() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(hints);
    painter.scale(pixelsPerPoint(), pixelsPerPoint());
    paintText(painter);
    return pixmap;
}

void PointLabel::paintText(QPainter& painter)
{
    AttributedTextPainter::paint(painter, *this, text_, {font_, textColor_, alignment_, numberOfLines_}, bounds());
}
