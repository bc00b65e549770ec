#include "ui/camera/FittedLine.h"

#include "ui/kit/AttributedTextPainter.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Font sizes round to the screen's pixels, so a scale worked out from the
// widths can fall short by a little: a few steps down settle it.
constexpr int kSettleSteps = 8;
constexpr double kStep = 0.98;

ViewFont scaled(ViewFont font, double scale)
{
    font.pointSize *= scale;
    return font;
}

// Every character with a font: the label's where no run sets one, and all
// of them times `scale`; at 1, the text as it is.
AttributedText withFonts(const PointLabel& label, const AttributedText& text, double scale)
{
    if (scale == 1)
        return text;
    AttributedText shown(text.text(), {.font = scaled(label.viewFont(), scale)});
    for (const AttributedText::Run& run : text.runs()) {
        AttributedText::Attributes attributes = run.attributes;
        if (attributes.font)
            attributes.font = scaled(*attributes.font, scale);
        shown.addAttributes(run.start, run.length, attributes);
    }
    return shown;
}

double widthOf(const PointLabel& label, const AttributedText& text)
{
    return AttributedTextPainter::lineWidth(
        label, text, {label.viewFont(), label.textColor(), label.textAlignment(), label.numberOfLines()});
}

using Parts = std::initializer_list<std::pair<const PointLabel*, const AttributedText*>>;

double widthAt(Parts parts, double scale)
{
    double width = 0;
    for (const auto& [label, text] : parts)
        width += widthOf(*label, withFonts(*label, *text, scale));
    return width;
}

// The largest scale up to 1 at which the parts fit side by side in `room`.
double scaleToFit(double room, Parts parts)
{
    const double natural = widthAt(parts, 1);
    if (natural <= room || room <= 0)
        return 1;
    double scale = room / natural;
    for (int step = 0; step < kSettleSteps && widthAt(parts, scale) > room; ++step)
        scale *= kStep;
    return scale;
}

}  // namespace

namespace FittedLine {

AttributedText fitted(const PointLabel& label, const AttributedText& text)
{
    return withFonts(label, text, scaleToFit(label.bounds().width(), {{&label, &text}}));
}

void showSideBySide(PointLabel& left, const AttributedText& leftText, PointLabel& right,
                    const AttributedText& rightText)
{
    const double room = std::min(left.bounds().width(), right.bounds().width());
    const double scale = scaleToFit(room, {{&left, &leftText}, {&right, &rightText}});
    left.setAttributedText(withFonts(left, leftText, scale));
    right.setAttributedText(withFonts(right, rightText, scale));
}

}  // namespace FittedLine
