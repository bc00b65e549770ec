#pragma once

#include "platform/Services.h"
#include "ui/main/MainScreenViews.h"

// The compass's own state on the main screen: the calibration prompt while
// the compass asks for one and is not yet good, with its progress, and the
// interference note under the field strength while the field is not the
// model's. Services without a compass status show neither. Refreshed by
// the screen on compass events and its clock. Main run loop only.
class CalibrationPresenter {
public:
    // `views` are filled at load; they and `services` outlive the presenter.
    CalibrationPresenter(const platform::Services& services, const MainScreenViews& views);

    void refresh();

private:
    const platform::Services& services_;
    const MainScreenViews& views_;
};
