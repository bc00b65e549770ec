/*
 * Drives two stacked maps from one set of buttons, with shell_.isGoogleMap saying which is in
 * front. The type, zoom and location buttons act on the front map alone, while the set-up, the
 * first zoom and the retry reach both, and both draw the same track layer. The view pointers are
 * filled at the load, so the set-up and the button handlers must come after it.
 */
#include "ui/main/MapPresenter.h"

#include "platform/DefaultsStore.h"
#include "settings/AppManager.h"
#include "ui/main/Images.h"

#include <algorithm>

namespace {

const QColor kChosenProvider(58, 67, 112);

AttributedText providerTitle(const QString& name)
{
    const double s = AppManager::scaleFactor();
    // Each part is styled before they are joined, so the bold covers the name alone.
    AttributedText title(name);
    AttributedText::Attributes bold;
    bold.font = ViewFont{"Arial-BoldMT", 13 * s};
    bold.color = Qt::white;
    title.addAttributes(0, title.length(), bold);
    AttributedText map(QStringLiteral("Map"));
    AttributedText::Attributes regular;
    regular.font = ViewFont{"ArialMT", 11 * s};
    regular.color = Qt::white;
    map.addAttributes(0, map.length(), regular);
    title.append(map);
    return title;
}

}  // namespace

// The track layer's action may run before the load has filled the views, hence its test; the
// second map is taken to be filled along with the first.
MapPresenter::MapPresenter(const platform::Services& services, const MainScreenViews& views, ShellState& shell,
                           ReadoutsPresenter& readouts)
    : loop_(services.loop()), views_(views), shell_(shell), readouts_(readouts), tracks_([this] {
          // Both: the map behind shows the same when brought to the front.
          if (views_.map) {
              views_.map->update();
              views_.googleMap->update();
          }
      })
{
}

MapPresenter::~MapPresenter()
{
    // The timer's action holds this presenter, so a pending one must not outlive it.
    if (firstZoom_)
        loop_.cancel(*firstZoom_);
}

void MapPresenter::initMapButtons()
{
    views_.btnIosMap->setAttributedTitle(providerTitle("IOS "));
    views_.btnGoogleMap->setAttributedTitle(providerTitle("Google "));
}

void MapPresenter::setUpMaps(PlatformMapViewDelegate* platformDelegate, GoogleMapViewDelegate* googleDelegate)
{
    PlatformMapView* map = views_.map;
    map->setShowsUserLocation(true);
    map->setScrollEnabled(true);
    map->setUserTrackingMode(MapUserTrackingMode::Follow, true);
    map->setRotateEnabled(false);
    map->setDelegate(platformDelegate);
    GoogleMapView* googleMap = views_.googleMap;
    googleMap->setMapType(GoogleMapView::kNormal);
    googleMap->setMyLocationEnabled(true);
    googleMap->setDelegate(googleDelegate);
    googleMap->setRotateGestures(false);
    map->setOverlay(&tracks_);
    googleMap->setOverlay(&tracks_);
    // The id is cleared first when the timer fires, so the destructor cancels only one still
    // pending.
    firstZoom_ = loop_.scheduleAfter(MapPresenter::kFirstZoomDelay, [this] {
        firstZoom_.reset();
        initZoomForGM();
    });
}

void MapPresenter::btnChangeMapType(PointButton* sender)
{
    const auto standard = platform::DefaultsStore::standardUserDefaults();
    chooseMapType(sender, *standard);
    standard->synchronize();
}

void MapPresenter::chooseMapType(PointButton* sender, platform::DefaultsStore& standard)
{
    const MainScreenViews& v = views_;
    // Any sender but the iOS button chooses the Google map.
    const bool platformMap = sender == v.btnIosMap;
    v.btnIosMap->setBackgroundColor(platformMap ? kChosenProvider : QColor(Qt::black));
    v.btnGoogleMap->setBackgroundColor(platformMap ? QColor(Qt::black) : kChosenProvider);
    v.btnIosMap->setSelected(platformMap);
    v.btnGoogleMap->setSelected(!platformMap);
    // Set before the read-outs are refreshed, so that what they read from the shell is the new
    // choice. Only the Google view is shown or hidden; the platform map stays as it is behind.
    shell_.isGoogleMap = !platformMap;
    v.googleMap->setVisible(shell_.isGoogleMap);
    readouts_.updateDistanceInfo();
    readouts_.cordInfoChange();
    standard.setBool(shell_.isGoogleMap, "isGoogleMap");
}

// Moves both maps to the position the Google map knows, or to a default coordinate if it has none
// yet. Follow mode, set at the load, is ended first. A span of 0.001 degrees is some 111 metres of
// latitude.
void MapPresenter::initZoomForGM()
{
    views_.map->setUserTrackingMode(MapUserTrackingMode::None, false);
    const MapCoordinate user = views_.googleMap->myLocation().value_or(MapCoordinate{});
    views_.googleMap->animateToCameraPosition(
        GoogleCameraPosition::cameraWithLatitude(user.latitude, user.longitude, 20));
    views_.map->setRegion({user, {0.001, 0.001}}, true);
}

void MapPresenter::retryStandIns()
{
    views_.map->retryStandIns();
    views_.googleMap->retryStandIns();
}

// The map behind can move too, as in initZoomForGM; its callbacks are dropped here.
void MapPresenter::mapView(GoogleMapView*, const GoogleCameraPosition&)
{
    if (shell_.isGoogleMap)
        readouts_.cordInfoChange();
}

void MapPresenter::mapView(PlatformMapView*, bool)
{
    if (!shell_.isGoogleMap)
        readouts_.cordInfoChange();
}

// Steps the front map to its next type, four in turn for Google and three for the platform map. A
// type outside the cycle is left as it is.
void MapPresenter::mapType()
{
    if (shell_.isGoogleMap) {
        GoogleMapView* googleMap = views_.googleMap;
        switch (googleMap->mapType()) {
        case GoogleMapView::kNormal:
            googleMap->setMapType(GoogleMapView::kSatellite);
            break;
        case GoogleMapView::kSatellite:
            googleMap->setMapType(GoogleMapView::kHybrid);
            break;
        case GoogleMapView::kHybrid:
            googleMap->setMapType(GoogleMapView::kTerrain);
            break;
        case GoogleMapView::kTerrain:
            googleMap->setMapType(GoogleMapView::kNormal);
            break;
        default:
            break;
        }
        return;
    }
    PlatformMapView* map = views_.map;
    switch (map->mapType()) {
    case PlatformMapView::kStandard:
        map->setMapType(PlatformMapView::kSatellite);
        break;
    case PlatformMapView::kSatellite:
        map->setMapType(PlatformMapView::kHybrid);
        break;
    case PlatformMapView::kHybrid:
        map->setMapType(PlatformMapView::kStandard);
        break;
    default:
        break;
    }
}

void MapPresenter::btnGridTap()
{
    // The image is made at the frame's size, so the grid must be laid out before its first tap; it
    // is then kept while hidden.
    PointImageView& grid = *views_.imgGrid;
    // Drawn when first shown: it covers the whole map, and most launches never show it.
    if (grid.isHidden() && grid.image().isNull())
        grid.setImage(
            Images::named("imgGrid", {grid.frame().width, grid.frame().height}, PointView::devicePixelsPerPoint()));
    grid.setVisible(grid.isHidden());
}

// One zoom level up doubles the map's scale, which matches halving the platform map's span.
void MapPresenter::btnZoomInTap()
{
    if (shell_.isGoogleMap)
        views_.googleMap->animateToZoom(views_.googleMap->camera().zoom + 1);
    else
        setZoomLevelByDelta(0.5f);
}

void MapPresenter::btnZoomOutTap()
{
    if (shell_.isGoogleMap)
        views_.googleMap->animateToZoom(views_.googleMap->camera().zoom - 1);
    else
        setZoomLevelByDelta(2);
}

// Multiplies the span, so a delta below 1 zooms in. Each side is capped at 180 degrees: 120
// doubled gives 180, not 240.
void MapPresenter::setZoomLevelByDelta(float delta)
{
    const MapRegion region = views_.map->region();
    const MapSpan span{std::min(region.span.latitudeDelta * delta, 180.0),
                       std::min(region.span.longitudeDelta * delta, 180.0)};
    views_.map->setRegion({views_.map->centerCoordinate(), span}, true);
}

void MapPresenter::btnCurrentLocationTap()
{
    if (shell_.isGoogleMap)
        goToCurrentLocationGM();
    else
        goToCurrentLocation();
}

void MapPresenter::goToCurrentLocationGM()
{
    const MapCoordinate user = views_.googleMap->myLocation().value_or(MapCoordinate{});
    views_.googleMap->animateToCameraPosition(
        GoogleCameraPosition::cameraWithLatitude(user.latitude, user.longitude, 15));
}

// The position comes from the Google map here too, though it is the one behind; 0.04 degrees is
// about 4.4 kilometres of latitude.
void MapPresenter::goToCurrentLocation()
{
    const MapCoordinate user = views_.googleMap->myLocation().value_or(MapCoordinate{});
    views_.map->setRegion({user, {0.04, 0.04}}, true);
}
