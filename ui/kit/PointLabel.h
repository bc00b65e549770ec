#pragma once

#include "ui/kit/AttributedText.h"
#include "ui/kit/PointView.h"

#include <QCache>
#include <QPainter>
#include <QPixmap>

// A label: plain or attributed text in a named font of a fractional size,
// centred vertically in its bounds.
//
// The label's font and colour serve wherever the attributed text's runs set
// none; changing them leaves the runs as they are.
//
// After its first paint a label draws from pixels it keeps, one drawing for
// each of its last kKeptTexts texts: labels lie over views that repaint often, or
// move with them, read-outs swing among a few values, and laying out a text
// costs far more than copying it (Qt draws a glyph over 64 pixels from its
// outline each time). A change of font, colour, alignment, lines or size
// drops every drawing.
class PointLabel : public PointView {
public:
    explicit PointLabel(QWidget* parent = nullptr);

    Kind kind() const override { return Kind::Label; }

    QString text() const { return text_.text(); }
    // Replaces any attributed text by the plain text.
    void setText(const QString& text);
    const AttributedText& attributedText() const { return text_; }
    void setAttributedText(const AttributedText& text);

    ViewFont viewFont() const override { return font_; }
    void setViewFont(const ViewFont& font) override;
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    Qt::Alignment textAlignment() const { return alignment_; }
    void setTextAlignment(Qt::Alignment alignment);
    // 1 by default; 0 wraps into as many lines as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);

protected:
    void paintInPoints(QPainter& painter) override;

private:
    // A sway of the heading's read-out, at a degree a step.
    static constexpr qsizetype kKeptTexts = 16;

    void changed();
    void paintText(QPainter& painter);
    const QPixmap& drawingOf(QPainter::RenderHints hints);
    QPixmap drawnText(QPainter::RenderHints hints);

    AttributedText text_;
    ViewFont font_{"ArialMT", 17};
    QColor textColor_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    int numberOfLines_ = 1;
    bool paintedOnce_ = false;
    QCache<AttributedText, QPixmap> drawings_{kKeptTexts};
};
