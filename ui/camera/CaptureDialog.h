#pragma once

#include "ui/kit/PointButton.h"
#include "ui/kit/PointView.h"

#include <QString>

#include <functional>
#include <vector>

class QLineEdit;

// A modal dialog over the camera screen: a title, a message or a one-line
// text field, and a row of buttons. A tap on a button closes the dialog,
// answers with that button's title and the field's text, and lets the
// event loop delete it. The field takes the focus, so that the input method
// brings up an on-screen keyboard where the system has one; its Return (a
// phone keyboard's Done) answers as the last button does.
class CaptureDialog : public PointView {
public:
    using Answer = std::function<void(const QString& button, const QString& text)>;

    // Covers `over`. An empty `placeholder` means no text field.
    CaptureDialog(PointView& over, const QString& title, const QString& message, const QString& placeholder,
                  const std::vector<QString>& buttons, Answer onAnswer);

    QString title() const { return title_; }
    QString message() const { return message_; }
    // None without a field.
    QLineEdit* textField() const { return field_; }
    // As a tap on the button of that title; false when there is none or the
    // dialog has answered already.
    bool tapButton(const QString& title);

private:
    void answer(const QString& button);

    QString title_;
    QString message_;
    QLineEdit* field_ = nullptr;
    std::vector<PointButton*> buttons_;
    Answer answer_;
    bool answered_ = false;
};
