/*
 * Builds a dimmed sheet the size of its parent with two buttons at the bottom, and turns a tap on
 * either into one call of the answer callback. Both taps go through the same method, which hides
 * the sheet, takes the callback out and schedules the deletion before it calls back.
 */
#include "ui/camera/GalleryDeleteSheet.h"

#include <utility>

namespace {

constexpr double kMargin = 8;
constexpr double kButtonHeight = 57;

PointButton* sheetButton(PointView* parent, const QString& title, const QColor& color, bool bold)
{
    auto* button = new PointButton(parent);
    button->setTitle(title);
    button->setTitleColor(color);
    button->setViewFont({bold ? "Arial-BoldMT" : "ArialMT", 20});
    button->setBackgroundColor(QColor(248, 248, 248));
    button->setCornerRadius(13);
    return button;
}

}  // namespace

GalleryDeleteSheet::GalleryDeleteSheet(PointView* over, Answer onAnswer) : PointView(over), answer_(std::move(onAnswer))
{
    const PointRect area = over->frame();
    setFrame({0, 0, area.width, area.height});
    setBackgroundColor(QColor(0, 0, 0, 110));

    const double width = area.width - 2 * kMargin;
    cancelButton_ = sheetButton(this, "Cancel", QColor(0, 122, 255), true);
    cancelButton_->setFrame({kMargin, area.height - kMargin - kButtonHeight, width, kButtonHeight});
    deleteButton_ = sheetButton(this, "Delete", QColor(255, 59, 48), false);
    // In a height of 600 this spans 470 to 527, one margin above Cancel at 535.
    deleteButton_->setFrame({kMargin, area.height - 2 * (kMargin + kButtonHeight), width, kButtonHeight});
    cancelButton_->setTapAction([this](PointButton*) { answer(false); });
    deleteButton_->setTapAction([this](PointButton*) { answer(true); });
    raise();
    show();
}

void GalleryDeleteSheet::answer(bool deleteConfirmed)
{
    hide();
    const Answer told = std::exchange(answer_, nullptr);
    // Deferred because the tapped button, a child of the sheet, is still running its action.
    deleteLater();
    if (told)
        told(deleteConfirmed);
}
