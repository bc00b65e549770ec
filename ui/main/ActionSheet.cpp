/*
 * Builds a dimmed cover with a group of buttons above a separate cancel button, and reports the
 * index of the one tapped. Showing the sheet creates its child views, and each button's action
 * leads to tapButtonAtIndex(), which hides the sheet, calls the delegate and schedules the sheet's
 * deletion. A sheet must therefore be created with new and shown once. The delegate is not owned
 * and has to stay valid until the tap.
 */
#include "ui/main/ActionSheet.h"

#include "ui/kit/PointButton.h"
#include "ui/kit/PointLabel.h"

namespace {

constexpr double kMargin = 8;
constexpr double kButtonHeight = 44;
constexpr double kTitleHeight = 40;

}  // namespace

ActionSheet::ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
                         const std::vector<QString>& otherButtonTitles)
    : title_(title), buttonTitles_(otherButtonTitles), delegate_(delegate)
{
    buttonTitles_.push_back(cancelButtonTitle);
    setBackgroundColor(QColor(0, 0, 0, 110));
    hide();
}

void ActionSheet::showInView(PointView* over)
{
    // Setting a parent hides a widget in Qt, so the show() call has to come after this.
    setParent(over);
    const PointRect screen = over->frame();
    setFrame({0, 0, screen.width, screen.height});
    layOut(screen);
    shown_ = true;
    raise();
    QWidget::show();
}

void ActionSheet::layOut(PointRect screen)
{
    const double width = screen.width - 2 * kMargin;
    const auto others = static_cast<int>(buttonTitles_.size()) - 1;
    // On a screen 480 high with two other buttons the group is 40 + 2 * 44 = 128 high, cancelY is
    // 428 and groupY is 292.
    const double groupHeight = kTitleHeight + others * kButtonHeight;
    const double cancelY = screen.height - kMargin - kButtonHeight;
    const double groupY = cancelY - kMargin - groupHeight;

    auto* group = new PointView(this);
    group->setBackgroundColor(QColor(245, 245, 245, 245));
    group->setCornerRadius(13);
    group->setFrame({kMargin, groupY, width, groupHeight});
    auto* title = new PointLabel(group);
    title->setViewFont({"ArialMT", 13});
    title->setTextColor(QColor(143, 143, 143));
    title->setTextAlignment(Qt::AlignHCenter);
    title->setText(title_);
    title->setFrame({0, 0, width, kTitleHeight});

    const auto addButton = [&](PointView* parent, int index, double y, bool bold) {
        auto* separator = new PointView(parent);
        separator->setBackgroundColor(QColor(200, 200, 200));
        separator->setFrame({0, y, width, 0.5});
        auto* button = new PointButton(parent);
        button->setTitle(buttonTitles_[static_cast<std::size_t>(index)]);
        button->setTitleColor(QColor(0, 122, 255));
        button->setViewFont({bold ? "Arial-BoldMT" : "ArialMT", 20});
        button->setFrame({0, y, width, kButtonHeight});
        // index is captured by value because the action runs after layOut() has returned.
        button->setTapAction([this, index](PointButton*) { tapButtonAtIndex(index); });
    };
    for (int index = 0; index < others; ++index)
        addButton(group, index, kTitleHeight + index * kButtonHeight, false);

    auto* cancel = new PointView(this);
    cancel->setBackgroundColor(QColor(255, 255, 255));
    cancel->setCornerRadius(13);
    cancel->setFrame({kMargin, cancelY, width, kButtonHeight});
    addButton(cancel, cancelButtonIndex(), 0, true);
}

void ActionSheet::tapButtonAtIndex(int index)
{
    if (!shown_)
        return;
    // Cleared before the delegate is called, so a further tap, even from inside the callback,
    // returns at the check above.
    shown_ = false;
    hide();
    if (delegate_)
        delegate_->actionSheet(this, index);
    // The tap may come from a child button's own action; deleting at once would destroy that
    // button while its action is still running.
    deleteLater();
}
