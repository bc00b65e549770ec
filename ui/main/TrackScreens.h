#pragma once

#include "core/HKCoreBase.h"
#include "platform/Services.h"
#include "tracks/TrackRecorder.h"
#include "tracks/TrackStore.h"
#include "ui/main/EntryDialog.h"
#include "ui/main/MainScreenViews.h"
#include "ui/main/RecordingPresenter.h"
#include "ui/main/ShellState.h"
#include "ui/main/TrackLayer.h"
#include "ui/main/TrackListPresenter.h"

#include <QPointer>

#include <memory>
#include <optional>

// What the track screens work on, made by the application: the store, and
// the recorder that writes the walk into it. Both outlive the screens.
struct TrackParts {
    TrackStore& store;
    TrackRecorder& recorder;
};

// The main screen's tracks and waypoints: the map tab's track control and
// figures, marking a waypoint, and the list of what is stored. A waypoint
// marks the user's position (with its altitude and accuracy) while the map
// in front shows it near its centre, else the map's centre; it is named
// (the name is needed), noted and stamped with the time of marking, and
// belongs to the track being recorded, if any. Both maps mark the stored
// waypoints from the load on. Main run loop only.
class TrackScreens {
public:
    // How near the map's centre, in points, the user's position is marked.
    static constexpr double kNearCentrePoints = 22;

    // `views` are filled at load; they, `shell`, `coreBase` (the screen's
    // own, set later), `parts`, `maps` and `services` outlive the screens.
    TrackScreens(const platform::Services& services, const MainScreenViews& views, const ShellState& shell,
                 const std::shared_ptr<HKCoreBase>& coreBase, TrackParts parts, TrackLayer& maps,
                 TrackListPresenter::Actions list);

    void load();
    void refresh() { recording_.refresh(); }
    void btnTrackTap() { recording_.btnTrackTap(); }
    void markWaypoint();

    const RecordingPresenter& recording() const { return recording_; }
    TrackListPresenter& list() { return list_; }
    // The marking dialog on screen, if any.
    EntryDialog* presentedEntry() const { return entry_ && !entry_->isHidden() ? entry_.data() : nullptr; }

private:
    TrackPoint markedPlace() const;
    void showWaypoints();

    const platform::Services& services_;
    const MainScreenViews& views_;
    const ShellState& shell_;
    const std::shared_ptr<HKCoreBase>& coreBase_;
    TrackParts parts_;
    TrackLayer& maps_;
    TrackListPresenter list_;
    RecordingPresenter recording_;
    QPointer<EntryDialog> entry_;
};
