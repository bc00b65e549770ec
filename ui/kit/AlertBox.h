#pragma once

#include "settings/ViewFont.h"
#include "ui/kit/PointButton.h"
#include "ui/kit/PointView.h"

#include <QString>

#include <vector>

// The rounded box of an alert, filled from the top: texts, rows for the
// caller's own widgets, then one row of buttons (the first in bold), and
// centred on its screen when finished.
class AlertBox {
public:
    static constexpr double kWidth = 270;
    static constexpr double kButtonHeight = 44;

    explicit AlertBox(QWidget* parent);

    void addText(const QString& text, const ViewFont& font, int lines, double height);
    // The frame, in the box, of the next row of `height`.
    PointRect addRow(double height);
    std::vector<PointButton*> addButtons(const std::vector<QString>& titles);
    void finish(double screenWidth, double screenHeight);

    PointView& view() { return *box_; }

private:
    PointView* box_;
    double y_ = 18;
};
