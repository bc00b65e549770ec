/*
 * Ties the stored waypoints to the maps and to the dialog that creates them. The store is the one
 * source: after a mark, or a change made in the list, the full set is read again and handed to the
 * maps. The core is held as a reference to the owner's pointer, so it may still be null here and
 * be set later.
 */
#include "ui/main/TrackScreens.h"

#include "core/LocationInfo.h"

#include <QLineF>

TrackScreens::TrackScreens(const platform::Services& services, const MainScreenViews& views, const ShellState& shell,
                           const std::shared_ptr<HKCoreBase>& coreBase, TrackParts parts, TrackLayer& maps,
                           TrackListPresenter::Actions list)
    : services_(services),
      views_(views),
      shell_(shell),
      coreBase_(coreBase),
      parts_(parts),
      maps_(maps),
      list_(services, views, parts.store,
            [&] {
                // Replaces whatever the caller put in this action, so that the list's edits redraw
                // the waypoints on the maps.
                list.changed = [this] { showWaypoints(); };
                return std::move(list);
            }()),
      recording_(services, views, shell, parts.recorder, {[this] { markWaypoint(); }, [this] { list_.show(); }})
{
}

void TrackScreens::load()
{
    showWaypoints();
    recording_.load();
}

void TrackScreens::showWaypoints()
{
    std::vector<Waypoint> shown;
    for (TrackStore::StoredWaypoint& stored : parts_.store.waypoints())
        shown.push_back(std::move(stored.waypoint));
    maps_.setWaypoints(std::move(shown));
}

void TrackScreens::markWaypoint()
{
    // Taken before the dialog opens, so the waypoint stays where the user tapped even if the map
    // or the user moves during typing. The time and the track are read on confirmation instead.
    const TrackPoint place = markedPlace();
    entry_ = new EntryDialog(*views_.root, "Mark waypoint", {}, {{"Name", {}}, {"Note", {}}}, {"Cancel", "Mark"},
                             [this, place](const QString& button, const std::vector<QString>& texts) {
                                 // The texts come in the order of the fields above. A name of
                                 // blanks alone trims to nothing and stores no waypoint.
                                 const std::string name = texts[0].trimmed().toStdString();
                                 if (button != "Mark" || name.empty())
                                     return;
                                 TrackStore::StoredWaypoint waypoint{0, parts_.recorder.trackId(), {}, {}};
                                 waypoint.waypoint = {name, texts[1].trimmed().toStdString(), place};
                                 waypoint.waypoint.point.time = services_.now();
                                 parts_.store.addWaypoint(waypoint);
                                 parts_.store.flush();
                                 showWaypoints();
                             });
}

TrackPoint TrackScreens::markedPlace() const
{
    const TileMapView& inFront = shell_.isGoogleMap ? static_cast<const TileMapView&>(*views_.googleMap) : *views_.map;
    const MercatorCamera& camera = inFront.mercator();
    const std::optional<MapCoordinate> user = inFront.userCoordinate();
    const QPointF centre(camera.viewportSize().width() / 2, camera.viewportSize().height() / 2);
    TrackPoint point;
    // With a viewport of 320 by 480 the centre is (160, 240). A user drawn at (175, 250) is about
    // 18 points away and is marked; at (180, 250) it is about 22.4, and the map's target is marked
    // instead.
    if (!user || QLineF(camera.pointForCoordinate(*user), centre).length() > kNearCentrePoints) {
        point.latitude = camera.target().latitude;
        point.longitude = camera.target().longitude;
        return point;
    }
    point.latitude = user->latitude;
    point.longitude = user->longitude;
    const LocationInfo* info = coreBase_ ? coreBase_->lInfo() : nullptr;
    // Altitude and accuracy describe the user's fix, so they are added just on this path; without
    // a usable fix the point keeps its defaults.
    if (info && hasUsableFix(*info)) {
        point.altitude = info->altitude();
        point.accuracy = info->horizontalAccuracy();
    }
    return point;
}
