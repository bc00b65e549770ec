#pragma once

#include "platform/LocationStatus.h"
#include "platform/Services.h"
#include "ui/main/MainScreenViews.h"

#include <QString>

#include <functional>
#include <optional>

// What the readings come from, at a glance, in two lines: the position's
// source and its state (how coarse its fixes are, when too coarse to be a
// position, or the reason it gives for having none); then what sends the heading shown ("no compass"
// while nothing does) and the camera's source, marked "unavailable" once it
// has failed (the camera screen's picture says why). Each name is shortened to
// keep its line within the label. A "DEMO" marker shows whenever a
// stand-in makes the position or the heading up. While the position's
// source has no fix, the position read-outs (speed, altitude, course,
// accuracy) show a dash, so that a missing fix never reads as zeros; when
// fixes return they are drawn again. The sources change under the screen,
// which refreshes this on its clock, its location callbacks and a lost
// heading. Services without a location status show no line and leave the
// read-outs alone; without a compass status or a camera name the second
// line leaves that part out. Main run loop only.
class SourceStatusPresenter {
public:
    // `views` are filled at load; `redrawReadouts` draws the read-outs anew
    // from the latest record; `cameraFailed` says whether the camera's source
    // has failed. `services` and `views` outlive the presenter.
    SourceStatusPresenter(const platform::Services& services, const MainScreenViews& views,
                          std::function<void()> redrawReadouts, std::function<bool()> cameraFailed);

    void refresh();

private:
    void show(const platform::LocationStatus& status, const QString& line);
    QString lineText(const platform::LocationStatus& status) const;
    static QString stateAfterName(const platform::LocationStatus& status);
    QString headingAndCamera() const;
    QString fitted(const QString& before, const QString& name, const QString& after) const;
    void dashReadouts();

    const platform::Services& services_;
    const MainScreenViews& views_;
    std::function<void()> redrawReadouts_;
    std::function<bool()> cameraFailed_;
    std::optional<platform::LocationStatus> shown_;
};
