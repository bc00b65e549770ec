#pragma once

#include "core/HKCoreBase.h"
#include "platform/Services.h"
#include "tracks/TrackRecords.h"
#include "ui/logic/Animator.h"
#include "ui/main/MainScreenViews.h"
#include "ui/main/ShellState.h"
#include "ui/main/TrackLayer.h"

#include <memory>
#include <optional>

// The way to a chosen place: on the compass card a mark at its bearing (in
// the heading mark's style, true or magnetic as the card) with the
// heading's spread round it as a cone (none where the compass cannot tell),
// beside the card its distance and bearing in the unit system ("1.2 km
// 245°"), and on both maps a line to it. Distance and bearing are the
// geodesic's from the hub's latest fix; without a fix the text is a dash,
// and without a heading there is no mark, and on a magnetic card no
// bearing either. Refreshed by the screen on every fix, heading and switch
// of units or north. Main run loop only.
class GoToPresenter {
public:
    // `views` are filled at load; `hub` is the screen's, empty before it is
    // set. All of them, `services` and `tracks` outlive the presenter.
    GoToPresenter(const platform::Services& services, const MainScreenViews& views, const ShellState& shell,
                  const std::shared_ptr<HKCoreBase>& hub, TrackLayer& tracks);

    void goTo(const Waypoint& place);
    // To the first point of `track`; false, and nothing changes, for a track
    // of no points.
    bool goToStartOf(const Track& track);
    // Back to the first point of the track being recorded; false while
    // there is none.
    bool goBackToStart();
    void stopGoingTo();
    const std::optional<Waypoint>& place() const { return place_; }

    void refresh();

private:
    void hideAll();
    void showMark(double bearingOnCard, double heading);

    const platform::Services& services_;
    const MainScreenViews& views_;
    const ShellState& shell_;
    const std::shared_ptr<HKCoreBase>& hub_;
    TrackLayer& tracks_;
    Animator animator_;
    std::optional<Waypoint> place_;
};
