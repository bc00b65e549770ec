/*
 * Builds a text entry dialog as a child that covers its parent, and reports the outcome once
 * through a callback. Button taps, the Return key and tapButton all go through a button's tap,
 * whose action calls answer. That one method closes the dialog, gathers the texts and hands them
 * over.
 */
#include "ui/main/EntryDialog.h"

#include "ui/kit/AlertBox.h"

#include <QFont>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr double kFieldHeight = 28;
// A name or a note longer than this is a paste gone wrong.
constexpr int kMostCharacters = 500;

}  // namespace

EntryDialog::EntryDialog(PointView& over, const QString& title, const QString& message,
                         const std::vector<Field>& fields, const std::vector<QString>& buttons, Answer onAnswer)
    : PointView(&over), title_(title), answer_(std::move(onAnswer))
{
    const PointRect screen = over.frame();
    // The origin is 0, 0 because a child's place counts from its parent's corner, not from where
    // the parent itself stands.
    setFrame({0, 0, screen.width, screen.height});
    setBackgroundColor(QColor(0, 0, 0, 110));

    AlertBox box(this);
    box.addText(title, {"Arial-BoldMT", 17}, 1, 22);
    if (!message.isEmpty())
        box.addText(message, {"ArialMT", 13}, 0, 36);
    QFont font("Arial");
    // The cast drops fractions: 13 points at 1.5 pixels each make 19.5, which becomes 19.
    font.setPixelSize(static_cast<int>(13 * pixelsPerPoint()));
    for (const Field& field : fields) {
        auto* line = new QLineEdit(&box.view());
        line->setPlaceholderText(field.placeholder);
        line->setText(field.text);
        line->setMaxLength(kMostCharacters);
        line->setFont(font);
        line->setGeometry(pixelRect(box.addRow(kFieldHeight)));
        fields_.push_back(line);
    }
    buttons_ = box.addButtons(buttons);
    for (PointButton* button : buttons_)
        button->setTapAction([this, title = button->title()](PointButton*) { this->answer(title); });
    for (QLineEdit* line : fields_)
        QObject::connect(line, &QLineEdit::returnPressed, this, [this] {
            if (!buttons_.empty())
                buttons_.back()->tap();
        });
    box.finish(screen.width, screen.height);
    raise();
    show();
    if (!fields_.empty())
        fields_.front()->setFocus();
}

bool EntryDialog::tapButton(const QString& title)
{
    const auto found = std::find_if(buttons_.begin(), buttons_.end(),
                                    [&](const PointButton* button) { return button->title() == title; });
    // When two buttons share a title, the first one is tapped.
    if (found == buttons_.end() || answered_)
        return false;
    (*found)->tap();
    return true;
}

void EntryDialog::answer(const QString& button)
{
    if (answered_)
        return;
    // Set before anything else, since the hidden dialog lives on until the event loop deletes it
    // and a second tap in that time must not answer again. For the same reason the members are
    // still there when the callback runs.
    answered_ = true;
    hide();
    std::vector<QString> texts;
    for (const QLineEdit* line : fields_)
        texts.push_back(line->text());
    // Still on the stack of its own button: the event loop ends it.
    deleteLater();
    if (answer_)
        answer_(button, texts);
}
