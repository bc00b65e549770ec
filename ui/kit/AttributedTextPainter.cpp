/*
 * Lays out an attributed text with QTextLayout, either to draw it in an area or to measure it on
 * one line. Runs may overlap or leave gaps, so the text is first cut into stretches of one format
 * each, with the style filling in what the runs leave unset. Drawing and measuring share these
 * formats, so a measured width belongs to the fonts that are drawn.
 */
#include "ui/kit/AttributedTextPainter.h"

#include "ui/kit/FontResolver.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <set>

namespace {

QTextCharFormat formatFor(const AttributedText::Attributes& attributes, const AttributedTextPainter::Style& style,
                          const QPaintDevice& device)
{
    const ViewFont font = attributes.font.value_or(style.font);
    const QColor color = attributes.color.value_or(style.color);
    QTextCharFormat format;
    format.setFont(FontResolver::resolve(font, device), QTextCharFormat::FontPropertiesAll);
    format.setForeground(color);
    // The sign picks the look: -3 at 20 points gives a 0.6 pen round filled glyphs, 3 the same pen
    // with a transparent fill. Zero draws no outline.
    if (attributes.strokeWidth && *attributes.strokeWidth != 0) {
        const double width = std::fabs(*attributes.strokeWidth) / 100 * font.pointSize;
        format.setTextOutline(QPen(attributes.strokeColor.value_or(color), width));
        if (*attributes.strokeWidth > 0)
            format.setForeground(Qt::transparent);
    }
    return format;
}

// One format per stretch of text over which the runs do not change.
QList<QTextLayout::FormatRange> formatsFor(const AttributedText& text, const AttributedTextPainter::Style& style,
                                           const QPaintDevice& device)
{
    // A run of 3 from 2 in a text of 10 gives the edges 0, 2, 5 and 10, so three stretches; no run
    // starts or ends inside one, and its first position speaks for all of it.
    std::set<int> edges{0, text.length()};
    for (const AttributedText::Run& run : text.runs()) {
        edges.insert(run.start);
        edges.insert(run.start + run.length);
    }
    QList<QTextLayout::FormatRange> formats;
    for (auto edge = edges.begin(); std::next(edge) != edges.end(); ++edge) {
        const int start = *edge;
        formats.append({start, *std::next(edge) - start, formatFor(text.attributesAt(start), style, device)});
    }
    return formats;
}

}  // namespace

void AttributedTextPainter::paint(QPainter& painter, const QPaintDevice& device, const AttributedText& text,
                                  const Style& style, const QRectF& area)
{
    if (text.length() == 0)
        return;
    QTextLayout layout(text.text(), FontResolver::resolve(style.font, device), &device);
    QTextOption option(style.alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(style.numberOfLines == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFormats(formatsFor(text, style, device));

    layout.beginLayout();
    double height = 0;
    for (int lines = 0; style.numberOfLines <= 0 || lines < style.numberOfLines; ++lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width comes first, as a line's height is known only once its text is laid out.
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();

    painter.save();
    painter.setPen(style.color);
    // Text taller than the area spills equally above and below: a height of 40 in an area of 30
    // starts 5 above its top.
    layout.draw(&painter, QPointF(area.left(), area.top() + (area.height() - height) / 2));
    painter.restore();
}

double AttributedTextPainter::lineWidth(const QPaintDevice& device, const AttributedText& text, const Style& style)
{
    if (text.length() == 0)
        return 0;
    QTextLayout layout(text.text(), FontResolver::resolve(style.font, device), &device);
    QTextOption option(style.alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(formatsFor(text, style, device));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double width = 0;
    if (line.isValid()) {
        // A line is laid out only once given a width: one that nothing fills.
        constexpr double kUnbounded = 1e6;
        line.setLineWidth(kUnbounded);
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}
