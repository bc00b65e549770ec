/*
 * Runs the two overlaid maps. setUpMaps makes this object the delegate of both, and isGoogleMap_
 * then decides which one the zoom, type and location buttons act on. Button handlers pass through
 * small helpers that move a camera or a region. Moves reported by the map in front end in
 * cordInfoChange, which redraws the read-outs from its centre.
 */
#include "ui/main/ViewController.h"

#include "platform/DefaultsStore.h"
#include "settings/AppManager.h"

#include <algorithm>

namespace {

constexpr auto kFirstZoomDelay = std::chrono::milliseconds(1500);
const QColor kChosenProvider(58, 67, 112);

// Joins two styled runs into one title: the name in bold 13, then "Map" in regular 11, both
// multiplied by the scale factor. The caller's trailing space separates them, so "IOS " gives "IOS
// Map"; at a scale of 2 the sizes are 26 and 22.
AttributedText providerTitle(const QString& name)
{
    const double s = AppManager::scaleFactor();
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

void ViewController::initMapButtons()
{
    views_.btnIosMap->setAttributedTitle(providerTitle("IOS "));
    views_.btnGoogleMap->setAttributedTitle(providerTitle("Google "));
}

void ViewController::setUpMaps()
{
    PlatformMapView* map = views_.map;
    map->setShowsUserLocation(true);
    map->setScrollEnabled(true);
    map->setUserTrackingMode(MapUserTrackingMode::Follow, true);
    map->setRotateEnabled(false);
    map->setDelegate(this);
    GoogleMapView* googleMap = views_.googleMap;
    googleMap->setMapType(GoogleMapView::kNormal);
    googleMap->setMyLocationEnabled(true);
    googleMap->setDelegate(this);
    googleMap->setRotateGestures(false);
    // The first zoom waits 1.5 seconds, and a location not found by then falls back to the default
    // coordinate in initZoomForGM. The callback captures this, so it must not fire after the
    // screen is gone; timers_ keeps its id.
    timers_.push_back(loop_.scheduleAfter(kFirstZoomDelay, [this] { initZoomForGM(); }));
}

void ViewController::btnChangeMapType(PointButton* sender)
{
    MainScreenViews& v = views_;
    // A sender other than btnIosMap, null included, selects the Google map.
    const bool platformMap = sender == v.btnIosMap;
    v.btnIosMap->setBackgroundColor(platformMap ? kChosenProvider : QColor(Qt::black));
    v.btnGoogleMap->setBackgroundColor(platformMap ? QColor(Qt::black) : kChosenProvider);
    v.btnIosMap->setSelected(platformMap);
    v.btnGoogleMap->setSelected(!platformMap);
    // Must be set before cordInfoChange below, because getCenterCordinate reads it to pick the map
    // whose centre is shown.
    isGoogleMap_ = !platformMap;
    v.googleMap->setVisible(isGoogleMap_);
    updateDistanceInfo();
    cordInfoChange();
    const auto standard = platform::DefaultsStore::standardUserDefaults();
    standard->setBool(isGoogleMap_, "isGoogleMap");
    standard->synchronize();
}

void ViewController::initZoomForGM()
{
    // Tracking goes off before the region is set, since the Follow mode from setUpMaps would keep
    // steering the map to the user.
    views_.map->setUserTrackingMode(MapUserTrackingMode::None, false);
    const MapCoordinate user = views_.googleMap->myLocation().value_or(MapCoordinate{});
    views_.googleMap->animateToCameraPosition(
        GoogleCameraPosition::cameraWithLatitude(user.latitude, user.longitude, 20));
    // A span of 0.001 degrees of latitude is about 111 metres, so both maps start at street level.
    views_.map->setRegion({user, {0.001, 0.001}}, true);
}

void ViewController::mapView(GoogleMapView*, const GoogleCameraPosition&)
{
    // Both maps report their moves here, but the read-outs follow the one in front. Without the
    // check a move of the other map would repeat the address look-up for an unchanged centre.
    if (isGoogleMap_)
        cordInfoChange();
}

void ViewController::mapView(PlatformMapView*, bool)
{
    if (!isGoogleMap_)
        cordInfoChange();
}

// Steps the front map to its next type and wraps round: normal, satellite, hybrid, terrain for
// Google; standard, satellite, hybrid for the platform map. A type outside the cycle is left as it
// is.
void ViewController::mapType(PointButton*)
{
    if (isGoogleMap_) {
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

void ViewController::btnGridTap(PointButton*) { views_.imgGrid->setVisible(views_.imgGrid->isHidden()); }

void ViewController::btnZoomInTap(PointButton*)
{
    if (isGoogleMap_)
        views_.googleMap->animateToZoom(views_.googleMap->camera().zoom + 1);
    else
        setZoomLevelByDelta(0.5f);
}

void ViewController::btnZoomOutTap(PointButton*)
{
    if (isGoogleMap_)
        views_.googleMap->animateToZoom(views_.googleMap->camera().zoom - 1);
    else
        setZoomLevelByDelta(2);
}

// Multiplies the visible span, so a delta below 1 zooms in and one above 1 zooms out. Each side is
// capped at 180 degrees on its own: a span of 60 by 120 with delta 2 becomes 120 by 180, not 240.
void ViewController::setZoomLevelByDelta(float delta)
{
    const MapRegion region = views_.map->region();
    const MapSpan span{std::min(region.span.latitudeDelta * delta, 180.0),
                       std::min(region.span.longitudeDelta * delta, 180.0)};
    views_.map->setRegion({views_.map->centerCoordinate(), span}, true);
}

void ViewController::btnCurrentLocationTap(PointButton*)
{
    if (isGoogleMap_)
        goToCurrentLocationGM();
    else
        goToCurrentLocation();
}

void ViewController::goToCurrentLocationGM()
{
    const MapCoordinate user = views_.googleMap->myLocation().value_or(MapCoordinate{});
    views_.googleMap->animateToCameraPosition(GoogleCameraPosition::cameraWithLatitude(user.latitude, user.longitude, 15));
}

void ViewController::goToCurrentLocation()
{
    // The position comes from the Google view for the platform map too, so it depends on
    // setMyLocationEnabled in setUpMaps.
    const MapCoordinate user = views_.googleMap->myLocation().value_or(MapCoordinate{});
    views_.map->setRegion({user, {0.04, 0.04}}, true);
}
