/*
 * Draws a text directly the first time and from kept pixmaps afterwards. The pixmaps are keyed by
 * text alone, so a new text leaves the others in place and an earlier one can return at the cost
 * of a copy. Whatever else affects the look has to go through changed, which empties the cache.
 */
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
    // A label painted just once never pays for a pixmap.
    if (!paintedOnce_) {
        paintedOnce_ = true;
        paintText(painter);
        return;
    }
    painter.save();
    // The kept drawing already includes the scale from points to pixels, so it is copied without
    // the painter's transform.
    painter.resetTransform();
    painter.drawPixmap(0, 0, drawingOf(painter.renderHints()));
    painter.restore();
}

const QPixmap& PointLabel::drawingOf(QPainter::RenderHints hints)
{
    if (const QPixmap* kept = drawings_.object(text_)) {
        // The key says nothing of size, so a resized label can find a drawing made for its old
        // size; all are then dropped.
        if (kept->size() == size() * devicePixelRatioF())
            return *kept;
        drawings_.clear();
    }
    // The cache takes ownership. Each drawing costs 1 against the limit of 16, so a new one always
    // fits, pushing out the least recently used if needed, and the lookup below finds it.
    drawings_.insert(text_, new QPixmap(drawnText(hints)));
    return *drawings_.object(text_);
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
