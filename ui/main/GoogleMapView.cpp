/*
 * Drives a tile map through a camera of target and zoom. Each move copies requested(), changes the
 * parts the caller gave and hands the copy to moveCamera(), while camera() reads mercator(). When
 * the camera changes, cameraChanged() passes the new one to the delegate, if there is one. The key
 * is held once for the process, apart from the views.
 */
#include "ui/main/GoogleMapView.h"

namespace {

std::string registeredKey;

}  // namespace

void GoogleMapView::provideAPIKey(const std::string& key) { registeredKey = key; }

std::string GoogleMapView::apiKey() { return registeredKey; }

GoogleMapView::GoogleMapView(const platform::Services& services, QWidget* parent)
    : TileMapView(services, platform::MapViewKind::Google, parent)
{
    setMapType(kNormal);
}

void GoogleMapView::setMapType(int32_t type)
{
    // Stored even when no case matches: after setMapType(7), mapType() returns 7 while the look
    // stays as it was.
    mapType_ = type;
    // A type of no look of its own keeps the look in force.
    switch (type) {
    case kNormal:
        setLook(platform::MapLook::Standard);
        break;
    case kSatellite:
        setLook(platform::MapLook::Satellite);
        break;
    case kHybrid:
        setLook(platform::MapLook::Hybrid);
        break;
    case kTerrain:
        setLook(platform::MapLook::Terrain);
        break;
    default:
        break;
    }
}

GoogleCameraPosition GoogleMapView::camera() const
{
    return {mercator().target(), static_cast<float>(mercator().zoom())};
}

void GoogleMapView::setCamera(const GoogleCameraPosition& camera)
{
    MercatorCamera moved = requested();
    moved.setTarget(camera.target);
    moved.setZoom(camera.zoom);
    moveCamera(moved, false);
}

void GoogleMapView::animateToZoom(float zoom)
{
    // Only the zoom is replaced, so the target of requested() carries over.
    MercatorCamera moved = requested();
    moved.setZoom(zoom);
    moveCamera(moved, true);
}

void GoogleMapView::animateToCameraPosition(const GoogleCameraPosition& camera)
{
    MercatorCamera moved = requested();
    moved.setTarget(camera.target);
    moved.setZoom(camera.zoom);
    moveCamera(moved, true);
}

QPointF GoogleMapView::center() const
{
    // The frame's origin counts too: x 10 and width 300 give a centre x of 160.
    const PointRect shown = frame();
    return {shown.x + shown.width / 2, shown.y + shown.height / 2};
}

void GoogleMapView::cameraChanged(bool)
{
    if (delegate_)
        delegate_->mapView(this, camera());
}
