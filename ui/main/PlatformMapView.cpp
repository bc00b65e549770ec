/*
 * Adds to a tile map the calls that centre it, set its region or look, and follow the user. Camera
 * setters change a copy of the requested camera and pass it to moveCamera(). While following, each
 * new user location recentres the map, until a press on a scrollable map ends it.
 */
#include "ui/main/PlatformMapView.h"

#include <QMouseEvent>

PlatformMapView::PlatformMapView(const platform::Services& services, QWidget* parent)
    : TileMapView(services, platform::MapViewKind::Platform, parent)
{
}

void PlatformMapView::setUserTrackingMode(MapUserTrackingMode mode, bool animated)
{
    tracking_ = mode;
    // With no location yet only the mode is stored, and the first one to come centres the map.
    if (tracking_ == MapUserTrackingMode::Follow && userLocation())
        setCenterCoordinate(*userLocation(), animated);
}

void PlatformMapView::setMapType(int32_t type)
{
    mapType_ = type;
    // A type of no look of its own keeps the look in force.
    if (type == kStandard)
        setLook(platform::MapLook::Standard);
    else if (type == kSatellite)
        setLook(platform::MapLook::Satellite);
    else if (type == kHybrid)
        setLook(platform::MapLook::Hybrid);
}

void PlatformMapView::setCenterCoordinate(MapCoordinate center, bool animated)
{
    MercatorCamera moved = requested();
    moved.setTarget(center);
    moveCamera(moved, animated);
}

void PlatformMapView::setRegion(const MapRegion& region, bool animated)
{
    MercatorCamera moved = requested();
    moved.setRegion(region);
    moveCamera(moved, animated);
}

MapCoordinate PlatformMapView::convertPoint(QPointF point, const QWidget* view) const
{
    if (!view || view == this)
        return mercator().coordinateForPoint(point);
    // Widgets map in pixels and the camera in points: at 2 pixels per point, (10, 20) is mapped as
    // (20, 40) and the result halved.
    const double ppp = pixelsPerPoint();
    return mercator().coordinateForPoint(mapFromGlobal(view->mapToGlobal(point * ppp)) / ppp);
}

void PlatformMapView::cameraChanged(bool animated)
{
    if (delegate_)
        delegate_->mapView(this, animated);
}

void PlatformMapView::userCoordinateChanged()
{
    if (tracking_ == MapUserTrackingMode::Follow)
        setCenterCoordinate(*userLocation(), true);
}

void PlatformMapView::mousePressEvent(QMouseEvent* event)
{
    // A drag by the user ends following, as on the platform.
    if (isScrollEnabled())
        tracking_ = MapUserTrackingMode::None;
    TileMapView::mousePressEvent(event);
}
