#pragma once

#include "ui/kit/PointButton.h"
#include "ui/kit/PointView.h"

#include <QString>

#include <functional>
#include <vector>

class QLineEdit;

// A modal dialog over the main screen that asks for a few lines of text:
// a title, a message, one line field per entry (its placeholder, its text
// to begin with) and a row of buttons. The first field has the focus; Tab
// moves on and Return answers with the last button. A tap on a button
// closes the dialog, answers with that button's title and the fields'
// texts in order, and lets the event loop delete it.
class EntryDialog : public PointView {
public:
    struct Field {
        QString placeholder;
        QString text;
    };
    using Answer = std::function<void(const QString& button, const std::vector<QString>& texts)>;

    // Covers `over`.
    EntryDialog(PointView& over, const QString& title, const QString& message, const std::vector<Field>& fields,
                const std::vector<QString>& buttons, Answer onAnswer);

    QString title() const { return title_; }
    const std::vector<QLineEdit*>& fields() const { return fields_; }
    // As a tap on the button of that title; false when there is none or the
    // dialog has answered already.
    bool tapButton(const QString& title);

private:
    void answer(const QString& button);

    QString title_;
    std::vector<QLineEdit*> fields_;
    std::vector<PointButton*> buttons_;
    Answer answer_;
    bool answered_ = false;
};
