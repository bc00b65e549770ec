/*
 * Guides the user to one chosen place: the tab shows its distance and bearing, and a mark with a
 * cone points to it on the compass card. The goTo methods and stopGoingTo only change the stored
 * place and then call refresh, which works out all that is shown from the place, the hub's records
 * and the shell's settings. What cannot be known is hidden or dashed, step by step: no place, no
 * position, no compass.
 */
#include "ui/main/GoToPresenter.h"

#include "ui/logic/CompassGeometry.h"
#include "ui/logic/ReadoutTexts.h"

#include <chrono>
#include <cmath>
#include <numbers>

namespace {

// As the heading mark turns.
constexpr auto kTurn = std::chrono::milliseconds(100);

// The provider writes only accepted fixes; a coordinate of -1 marks none.
bool hasPosition(const LocationInfo& info)
{
    return info.horizontalAccuracy() >= 0 && info.latitude() != -1 && info.longitude() != -1;
}

}  // namespace

GoToPresenter::GoToPresenter(const platform::Services& services, const MainScreenViews& views, const ShellState& shell,
                             const std::shared_ptr<HKCoreBase>& hub, TrackLayer& tracks)
    : services_(services), views_(views), shell_(shell), hub_(hub), tracks_(tracks), animator_(services.loop())
{
}

void GoToPresenter::goTo(const Waypoint& place)
{
    place_ = place;
    refresh();
}

bool GoToPresenter::goToStartOf(const Track& track)
{
    // Empty segments are passed over and the first point found becomes the place. A track without
    // points returns false and leaves the present place as it was.
    for (const std::vector<TrackPoint>& segment : track.segments) {
        if (!segment.empty()) {
            goTo(Waypoint{track.name, {}, segment.front()});
            return true;
        }
    }
    return false;
}

bool GoToPresenter::goBackToStart()
{
    const std::optional<MapCoordinate> start = tracks_.recorded().start();
    if (!start)
        return false;
    TrackPoint point;
    point.latitude = start->latitude;
    point.longitude = start->longitude;
    goTo(Waypoint{"Start", {}, point});
    return true;
}

void GoToPresenter::stopGoingTo()
{
    place_.reset();
    refresh();
}

void GoToPresenter::hideAll()
{
    const MainScreenViews& v = views_;
    // Cancelled before the cone is cleared, because each step of the animation sets the cone
    // again.
    animator_.cancel("goTo");
    v.viewGoToMark->hide();
    v.viewGoToCone->setCone(std::nullopt);
    v.lblGoToCaption->hide();
    v.lblGoTo->hide();
}

void GoToPresenter::refresh()
{
    const MainScreenViews& v = views_;
    // Before the views are loaded only the place is kept, and a refresh after the load shows it.
    if (!v.lblGoTo)
        return;
    // The track layer hears of the place before the position is checked, so it has the target even
    // when no distance can be given.
    tracks_.setGoTo(place_ ? std::optional(MapCoordinate{place_->point.latitude, place_->point.longitude})
                           : std::nullopt);
    if (!place_) {
        hideAll();
        return;
    }
    v.lblGoToCaption->show();
    v.lblGoTo->show();
    const LocationInfo* position = hub_ ? hub_->lInfo() : nullptr;
    if (!position || !hasPosition(*position)) {
        v.lblGoTo->setText(QString::fromUtf8("\u2014"));
        v.viewGoToMark->hide();
        v.viewGoToCone->setCone(std::nullopt);
        return;
    }
    const platform::GroundLeg leg = services_.groundLeg(position->latitude(), position->longitude(),
                                                        place_->point.latitude, place_->point.longitude);
    const CompassInfo* compass = hub_->cInfo();
    // Without a compass record there is nothing to relate true north to magnetic north, so the
    // bearing is then given only when the shell shows true north.
    std::optional<double> bearing;
    if (compass)
        bearing = CompassGeometry::bearingOnCard(leg.initialBearing, compass->trueHeading(), compass->magneticHeading(),
                                                 shell_.isTrueNorth);
    else if (shell_.isTrueNorth)
        bearing = leg.initialBearing;
    v.lblGoTo->setText(QString::fromStdString(ReadoutTexts::goToText(leg.metres, bearing, shell_.isKmhUnit)));
    if (!compass) {
        v.viewGoToMark->hide();
        v.viewGoToCone->setCone(std::nullopt);
        return;
    }
    // The heading must be taken from the same north as the bearing, or the mark would be off by
    // the difference between the two.
    showMark(*bearing, shell_.isTrueNorth ? compass->trueHeading() : compass->magneticHeading());
}

void GoToPresenter::showMark(double bearingOnCard, double heading)
{
    const MainScreenViews& v = views_;
    HeadingMarkerView* mark = v.viewGoToMark;
    const double to = CompassGeometry::markerRotation(static_cast<float>(heading), static_cast<float>(bearingOnCard));
    const platform::CompassStatus* status = services_.compass;
    const std::optional<int> spread = status ? status->headingSpread : std::nullopt;
    // Builds the cone for any angle of the mark, so that both turn together. The spread is in
    // degrees: 18 gives a half width of about 0.314 radians.
    const auto coneAt = [spread](double rotation) -> std::optional<BearingConeView::Cone> {
        if (!spread)
            return std::nullopt;
        return BearingConeView::Cone{rotation, *spread * std::numbers::pi / 180};
    };
    // A hidden mark goes straight to its angle, as a turn from wherever it was last seen would
    // mean nothing.
    if (mark->isHidden()) {
        mark->show();
        mark->setRotation(to);
        v.viewGoToCone->setCone(coneAt(to));
        return;
    }
    const double from = mark->rotation();
    const double turn = CompassGeometry::shortestTurn(from, to);
    // The mark is at rest in the right place, but the spread may have changed since, so the cone
    // is still set.
    if (turn == 0 && !animator_.isRunning("goTo")) {
        v.viewGoToCone->setCone(coneAt(to));
        return;
    }
    animator_.animate("goTo", kTurn, Animator::Curve::EaseOut, [=, this](double progress) {
        const double at = progress >= 1 ? to : from + turn * progress;
        mark->setRotation(at);
        views_.viewGoToCone->setCone(coneAt(at));
    });
}
