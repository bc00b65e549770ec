#pragma once

#include "platform/DefaultsStore.h"
#include "platform/RunLoop.h"
#include "platform/Services.h"
#include "ui/main/MainScreenViews.h"
#include "ui/main/ReadoutsPresenter.h"
#include "ui/main/ShellState.h"
#include "ui/main/TrackLayer.h"

#include <chrono>
#include <optional>

// The map tab: the two stacked maps, the provider choice (the shell's map in
// front, stored), type, grid, zoom and current-location controls, and the
// first zoom after load. Every change of the map in front redraws the
// map-centre read-outs. Both maps draw the tracks, waypoints and the way to
// the place gone to of its track layer. Main run loop only.
class MapPresenter {
public:
    // From the load to the first zoom.
    static constexpr std::chrono::milliseconds kFirstZoomDelay{1500};

    // `views` are filled at load. They, `readouts` and `services` outlive
    // the presenter.
    MapPresenter(const platform::Services& services, const MainScreenViews& views, ShellState& shell,
                 ReadoutsPresenter& readouts);
    ~MapPresenter();
    MapPresenter(const MapPresenter&) = delete;
    MapPresenter& operator=(const MapPresenter&) = delete;

    void initMapButtons();
    // The load's part: both maps set up with the screen's delegates, and the
    // first zoom scheduled.
    void setUpMaps(PlatformMapViewDelegate* platformDelegate, GoogleMapViewDelegate* googleDelegate);
    void btnChangeMapType(PointButton* sender);
    // The same choice, its value put in `standard` for the caller to save.
    void chooseMapType(PointButton* sender, platform::DefaultsStore& standard);
    void mapType();
    void btnGridTap();
    void btnZoomInTap();
    void btnZoomOutTap();
    void setZoomLevelByDelta(float delta);
    void btnCurrentLocationTap();
    void goToCurrentLocationGM();
    void goToCurrentLocation();
    void initZoomForGM();
    // The network is back: both maps ask again for the tiles the offline
    // map stood in for.
    void retryStandIns();

    // What both maps draw over their tiles from the load on.
    TrackLayer& trackLayer() { return tracks_; }

    // The maps' callbacks: only the map in front drives the read-outs.
    void mapView(GoogleMapView* mapView, const GoogleCameraPosition& position);
    void mapView(PlatformMapView* mapView, bool animated);

private:
    platform::RunLoop& loop_;
    const MainScreenViews& views_;
    ShellState& shell_;
    ReadoutsPresenter& readouts_;
    std::optional<platform::RunLoop::TimerId> firstZoom_;
    TrackLayer tracks_;
};
