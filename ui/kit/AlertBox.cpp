/*
 * Stacks rows down a box of fixed width. Each row is placed at a running height, which finish
 * takes as the height of the whole box, so finish has to come last and the buttons after the texts
 * and rows.
 */
#include "ui/kit/AlertBox.h"

#include "ui/kit/PointLabel.h"

#include <QColor>

#include <algorithm>

AlertBox::AlertBox(QWidget* parent) : box_(new PointView(parent))
{
    box_->setBackgroundColor(QColor(245, 245, 245, 245));
    box_->setCornerRadius(13);
}

void AlertBox::addText(const QString& text, const ViewFont& font, int lines, double height)
{
    auto* label = new PointLabel(box_);
    label->setViewFont(font);
    label->setTextColor(Qt::black);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setNumberOfLines(lines);
    label->setText(text);
    label->setFrame(addRow(height));
}

PointRect AlertBox::addRow(double height)
{
    // The inset of 16 on both sides leaves 238 for the row. A first row of height 20 sits at 18,
    // and the next one starts at 18 + 20 + 6 = 44.
    const PointRect row{16, y_, kWidth - 32, height};
    y_ += height + 6;
    return row;
}

std::vector<PointButton*> AlertBox::addButtons(const std::vector<QString>& titles)
{
    y_ += 6;
    // Two titles get 135 each; the lower bound of 1 avoids a division by zero for an empty list.
    const double width = kWidth / static_cast<double>(std::max<std::size_t>(1, titles.size()));
    std::vector<PointButton*> buttons;
    for (std::size_t index = 0; index < titles.size(); ++index) {
        auto* separator = new PointView(box_);
        separator->setBackgroundColor(QColor(200, 200, 200));
        separator->setFrame({index * width, y_, index ? 0.5 : kWidth, index ? kButtonHeight : 0.5});
        auto* button = new PointButton(box_);
        button->setTitle(titles[index]);
        button->setTitleColor(QColor(0, 122, 255));
        button->setViewFont({index == 0 ? "Arial-BoldMT" : "ArialMT", 17});
        button->setFrame({index * width, y_, width, kButtonHeight});
        buttons.push_back(button);
    }
    y_ += kButtonHeight;
    return buttons;
}

void AlertBox::finish(double screenWidth, double screenHeight)
{
    box_->setFrame({(screenWidth - kWidth) / 2, (screenHeight - y_) / 2, kWidth, y_});
}
