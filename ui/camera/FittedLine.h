#pragma once

#include "ui/kit/AttributedText.h"
#include "ui/kit/PointLabel.h"

// Read-out lines that are never cut: a line too wide for its label is set
// smaller, every run alike, until it fits on its one line. A text that fits
// is left as it is; a smaller one carries a font in every run (the label's
// own where the text set none), scaled, and is then as wide as the label at
// most, measured with the fonts it carries. Measures with the label's
// screen; main thread only.
namespace FittedLine {

// `text` on `label`, smaller where it would not fit the label's width.
AttributedText fitted(const PointLabel& label, const AttributedText& text);

// Two texts that share a row across the labels' common width, `left`'s at
// its left and `right`'s at its right: both smaller alike where they would
// not fit side by side. Sets both labels.
void showSideBySide(PointLabel& left, const AttributedText& leftText, PointLabel& right,
                    const AttributedText& rightText);

}  // namespace FittedLine
