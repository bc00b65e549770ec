#pragma once

class AlertView;

// Told which button of an alert the user tapped (0 is the cancel button).
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    // clickedButtonAtIndex
    virtual void alertView(AlertView* alertView, int buttonIndex)
    {
        (void)alertView;
        (void)buttonIndex;
    }
};
