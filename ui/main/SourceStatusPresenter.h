#pragma once

#include "platform/LocationStatus.h"
#include "platform/Services.h"
#include "ui/main/MainScreenViews.h"

#include <functional>
#include <optional>

// Where the position comes from, at a glance: a line naming the source and
// its state, and a "DEMO" marker whenever a stand-in makes the readings up.
// While the source has no fix, the position read-outs (speed, altitude,
// course, accuracy) show a dash, so that a missing fix never reads as zeros;
// when fixes return they are drawn again. The status changes under the
// screen, which refreshes this on its clock and its location callbacks.
// Services without a location status show no line and leave the read-outs
// alone. Main run loop only.
class SourceStatusPresenter {
public:
    // `views` are filled at load; `redrawReadouts` draws the read-outs anew
    // from the latest record. `services` and `views` outlive the presenter.
    SourceStatusPresenter(const platform::Services& services, const MainScreenViews& views,
                          std::function<void()> redrawReadouts);

    void refresh();

    // What the screen shows now; none before the first refresh with a status.
    const std::optional<platform::LocationStatus>& shown() const { return shown_; }

private:
    void show(const platform::LocationStatus& status);
    void dashReadouts();

    const platform::Services& services_;
    const MainScreenViews& views_;
    std::function<void()> redrawReadouts_;
    std::optional<platform::LocationStatus> shown_;
};
