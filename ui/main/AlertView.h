#pragma once

#include "ui/kit/PointButton.h"
#include "ui/kit/PointLabel.h"
#include "ui/kit/PointView.h"
#include "ui/main/AlertViewDelegate.h"

#include <QString>

#include <vector>

// A modal alert over the whole screen: an optional title, a message, a
// cancel button (index 0) and further buttons (1, 2, ...). A tap on any
// button closes it and tells the delegate. It does not block the caller.
class AlertView : public PointView {
public:
    AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
              const QString& cancelButtonTitle, const std::vector<QString>& otherButtonTitles);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    QString title() const { return title_; }
    QString message() const { return message_; }
    // The buttons' titles by index.
    const std::vector<QString>& buttonTitles() const { return buttonTitles_; }

    // Covers `over` (normally the screen's root view).
    void show(PointView* over);
    bool isVisibleAlert() const { return shown_; }
    // As a tap on the button of that index.
    void tapButtonAtIndex(int index);

private:
    void layOut(QSizeF screen);

    QString title_;
    QString message_;
    std::vector<QString> buttonTitles_;
    AlertViewDelegate* delegate_;
    int tag_ = 0;
    bool shown_ = false;
};
