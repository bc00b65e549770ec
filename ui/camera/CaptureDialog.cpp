/*
 * Lays out a box of rows in a dimmed view that covers its parent, then waits. Taps, simulated taps
 * and the field's Return all end in one private function, which calls the callback at most once.
 * That function hides the view at once but leaves its deletion to the event loop.
 */
#include "ui/camera/CaptureDialog.h"

#include "ui/kit/AlertBox.h"

#include <QFont>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr double kFieldHeight = 28;

}  // namespace

CaptureDialog::CaptureDialog(PointView& over, const QString& title, const QString& message, const QString& placeholder,
                             const std::vector<QString>& buttons, Answer onAnswer)
    : PointView(&over), title_(title), message_(message), answer_(std::move(onAnswer))
{
    // As a child of `over`, the dialog starts at 0,0 in that view's own coordinates; only the size
    // is taken from its frame.
    const PointRect screen = over.frame();
    setFrame({0, 0, screen.width, screen.height});
    setBackgroundColor(QColor(0, 0, 0, 110));

    AlertBox box(this);
    box.addText(title, {"Arial-BoldMT", 17}, 1, 22);
    if (!message.isEmpty())
        box.addText(message, {"ArialMT", 13}, 0, 60);
    if (!placeholder.isEmpty()) {
        field_ = new QLineEdit(&box.view());
        field_->setPlaceholderText(placeholder);
        QFont font("Arial");
        font.setPixelSize(static_cast<int>(13 * pixelsPerPoint()));
        field_->setFont(font);
        field_->setGeometry(pixelRect(box.addRow(kFieldHeight)));
    }
    buttons_ = box.addButtons(buttons);
    for (PointButton* button : buttons_)
        button->setTapAction([this, title = button->title()](PointButton*) { this->answer(title); });
    if (field_ && !buttons_.empty())
        QObject::connect(field_, &QLineEdit::returnPressed,
                         [this, last = buttons_.back()->title()] { this->answer(last); });
    box.finish(screen.width, screen.height);
    raise();
    show();
    if (field_)
        field_->setFocus();
}

bool CaptureDialog::tapButton(const QString& title)
{
    const auto found = std::find_if(buttons_.begin(), buttons_.end(),
                                    [&](const PointButton* button) { return button->title() == title; });
    if (found == buttons_.end() || answered_)
        return false;
    (*found)->tap();
    return true;
}

void CaptureDialog::answer(const QString& button)
{
    if (answered_)
        return;
    // Set before the callback runs, so a second tap or Return that comes before the deferred
    // deletion changes nothing.
    answered_ = true;
    hide();
    // Without a field the callback gets an empty text, the same as for a field left blank.
    const QString text = field_ ? field_->text() : QString();
    // Still on the stack of its own button: the event loop ends it.
    deleteLater();
    if (answer_)
        answer_(button, text);
}
