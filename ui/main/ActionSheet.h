#pragma once

#include "ui/kit/PointView.h"

#include <QString>

#include <functional>
#include <vector>

class ActionSheet;

// Told which button of an action sheet the user tapped.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    // clickedButtonAtIndex: the other buttons from 0, the cancel button after them.
    virtual void actionSheet(ActionSheet* sheet, int buttonIndex) = 0;
};

// A menu rising from the bottom of the screen: a title, the other buttons
// in order and the cancel button last. A tap on any button closes it and
// tells the delegate. It does not block the caller.
class ActionSheet : public PointView {
public:
    ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
                const std::vector<QString>& otherButtonTitles);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    QString title() const { return title_; }
    // The buttons' titles by index; the cancel button's is the last.
    const std::vector<QString>& buttonTitles() const { return buttonTitles_; }
    int cancelButtonIndex() const { return static_cast<int>(buttonTitles_.size()) - 1; }

    // Covers `over` (normally the screen's root view).
    void showInView(PointView* over);
    bool isVisibleSheet() const { return shown_; }
    // As a tap on the button of that index.
    void tapButtonAtIndex(int index);

private:
    void layOut(PointRect screen);

    QString title_;
    std::vector<QString> buttonTitles_;
    ActionSheetDelegate* delegate_;
    int tag_ = 0;
    bool shown_ = false;
};
