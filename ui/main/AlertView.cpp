/*
 * Shows texts and buttons over a dimmed cover and passes the tapped index to the delegate.
 * AlertBox builds the content in layOut(), and the button actions lead to tapButtonAtIndex(),
 * which ends the alert's life through deleteLater(), so an alert must be created with new.
 */
#include "ui/main/AlertView.h"

#include "ui/kit/AlertBox.h"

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
    // The qualified name is needed: show(PointView*) hides the base class's show() without
    // arguments.
    QWidget::show();
}

void AlertView::layOut(QSizeF screen)
{
    AlertBox box(this);
    if (!title_.isEmpty())
        box.addText(title_, {"Arial-BoldMT", 17}, 1, 22);
    if (!message_.isEmpty())
        box.addText(message_, {"ArialMT", 13}, 0, 84);
    const std::vector<PointButton*> buttons = box.addButtons(buttonTitles_);
    for (std::size_t index = 0; index < buttons.size(); ++index)
        buttons[index]->setTapAction([this, index](PointButton*) { tapButtonAtIndex(static_cast<int>(index)); });
    box.finish(screen.width(), screen.height());
}

void AlertView::tapButtonAtIndex(int index)
{
    // Ignores taps before show() and a second tap that arrives before the deferred deletion.
    if (!shown_)
        return;
    shown_ = false;
    hide();
    if (delegate_)
        delegate_->alertView(this, index);
    deleteLater();
}
