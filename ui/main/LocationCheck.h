#pragma once

#include "platform/Services.h"
#include "ui/main/AlertView.h"

#include <QPointer>

#include <memory>
#include <vector>

// Whether the position can be used: location services on, and access not
// refused; a refusal shows the settings alert each time. Main run loop only.
class LocationCheck {
public:
    // The alerts report to `delegate`; `services` outlive the check.
    LocationCheck(const platform::Services& services, AlertViewDelegate* delegate);
    LocationCheck(const LocationCheck&) = delete;
    LocationCheck& operator=(const LocationCheck&) = delete;

    // The alert, if any, covers `screen`.
    bool checkLocationService(PointView* screen);
    // The answer to an alert: "Settings" of the location alert opens the
    // application's settings page.
    void alertView(AlertView* alertView, int buttonIndex);
    // The alert on screen, if any.
    AlertView* presentedAlert() const;

private:
    const platform::Services& services_;
    AlertViewDelegate* delegate_;
    std::unique_ptr<platform::LocationSource> locationServices_;
    std::vector<QPointer<AlertView>> alerts_;
};
