#include "ui/main/AlertView.h"

#include <algorithm>

namespace {

constexpr double kWidth = 270;
constexpr double kButtonHeight = 44;

}  // namespace

AlertView::AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
                     const QString& cancelButtonTitle, const std::vector<QString>& otherButtonTitles)
    : title_(title), message_(message), delegate_(delegate)
{
    buttonTitles_.push_back(cancelButtonTitle);
    buttonTitles_.insert(buttonTitles_.end(), otherButtonTitles.begin(), otherButtonTitles.end());
    setBackgroundColor(QColor(0, 0, 0, 110));
    hide();
}

void AlertView::show(PointView* over)
{
    setParent(over);
    const PointRect screen = over->frame();
    setFrame({0, 0, screen.width, screen.height});
    layOut({screen.width, screen.height});
    shown_ = true;
    raise();
    QWidget::show();
}

void AlertView::layOut(QSizeF screen)
{
    auto* box = new PointView(this);
    box->setBackgroundColor(QColor(245, 245, 245, 245));
    box->setCornerRadius(13);
    double y = 18;
    const auto addText = [&](const QString& text, const ViewFont& font, int lines, double height) {
        auto* label = new PointLabel(box);
        label->setViewFont(font);
        label->setTextColor(Qt::black);
        label->setTextAlignment(Qt::AlignHCenter);
        label->setNumberOfLines(lines);
        label->setText(text);
        label->setFrame({16, y, kWidth - 32, height});
        y += height + 6;
    };
    if (!title_.isEmpty())
        addText(title_, {"Arial-BoldMT", 17}, 1, 22);
    if (!message_.isEmpty())
        addText(message_, {"ArialMT", 13}, 0, 84);
    y += 6;
    const double buttonWidth = kWidth / static_cast<double>(std::max<std::size_t>(1, buttonTitles_.size()));
    for (std::size_t index = 0; index < buttonTitles_.size(); ++index) {
        auto* separator = new PointView(box);
        separator->setBackgroundColor(QColor(200, 200, 200));
        separator->setFrame({index * buttonWidth, y, index ? 0.5 : kWidth, index ? kButtonHeight : 0.5});
        auto* button = new PointButton(box);
        button->setTitle(buttonTitles_[index]);
        button->setTitleColor(QColor(0, 122, 255));
        button->setViewFont({index == 0 ? "Arial-BoldMT" : "ArialMT", 17});
        button->setFrame({index * buttonWidth, y, buttonWidth, kButtonHeight});
        button->setTapAction([this, index](PointButton*) { tapButtonAtIndex(static_cast<int>(index)); });
    }
    const double height = y + kButtonHeight;
    box->setFrame({(screen.width() - kWidth) / 2, (screen.height() - height) / 2, kWidth, height});
}

void AlertView::tapButtonAtIndex(int index)
{
    if (!shown_)
        return;
    shown_ = false;
    hide();
    if (delegate_)
        delegate_->alertView(this, index);
    deleteLater();
}
