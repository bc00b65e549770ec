#pragma once

#include "platform/RunLoop.h"
#include "tracks/TrackRecorder.h"
#include "ui/main/ActionSheet.h"
#include "ui/main/AlertView.h"
#include "ui/main/MainScreenViews.h"
#include "ui/main/ShellState.h"
#include "units/DateFormatter.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <string>

// The map tab's track control: its button opens a menu to start, pause,
// resume or stop the recorder, mark a waypoint or open the list of tracks
// and waypoints; the button is selected while a track records, and the
// figures panel shows the track's length, time, ascent and descent in the
// shell's unit system while one records or is paused, refreshed on every
// change of the recorder and once a second for the time. At load a track
// cut off by a crash is offered to resume; any other answer closes it. The
// recorder's messages (a full disk, a file it cannot open) are shown as
// alerts, each once. Main run loop only.
class RecordingPresenter : public ActionSheetDelegate, public AlertViewDelegate {
public:
    struct Actions {
        std::function<void()> markWaypoint;
        std::function<void()> showList;
    };

    // `views` are filled at load. They, `shell`, `recorder` and `services`
    // outlive the presenter.
    RecordingPresenter(const platform::Services& services, const MainScreenViews& views, const ShellState& shell,
                       TrackRecorder& recorder, Actions actions);
    ~RecordingPresenter() override;
    RecordingPresenter(const RecordingPresenter&) = delete;
    RecordingPresenter& operator=(const RecordingPresenter&) = delete;

    // The load's part, after the views are built and the unit system read.
    void load();
    void btnTrackTap();
    // The button and the figures as the recorder has them; also after a
    // switch of the unit system.
    void refresh();

    void actionSheet(ActionSheet* sheet, int buttonIndex) override;
    void alertView(AlertView* alert, int buttonIndex) override;

    // What is on screen, if anything.
    ActionSheet* presentedSheet() const { return sheet_ && sheet_->isVisibleSheet() ? sheet_.data() : nullptr; }
    AlertView* presentedAlert() const { return alert_ && alert_->isVisibleAlert() ? alert_.data() : nullptr; }

private:
    void changed();
    void showMessage();
    void tick(bool recording);

    platform::RunLoop& loop_;
    const platform::Services& services_;
    const MainScreenViews& views_;
    const ShellState& shell_;
    TrackRecorder& recorder_;
    Actions actions_;
    DateFormatter names_;
    std::optional<int> observer_;
    std::optional<platform::RunLoop::TimerId> ticker_;
    std::string shownMessage_;
    QPointer<ActionSheet> sheet_;
    QPointer<AlertView> alert_;
};
