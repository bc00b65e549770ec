#include "ui/main/GoogleMapView.h"

namespace {

std::string registeredKey;

}  // namespace

void GoogleMapView::provideAPIKey(const std::string& key) { registeredKey = key; }

std::string GoogleMapView::apiKey() { return registeredKey; }

GoogleMapView::GoogleMapView(const platform::Services& services, QWidget* parent)
    : TileMapView(services, parent)
{
    setMapType(kNormal);
}

void GoogleMapView::setMapType(int32_t type)
{
    mapType_ = type;
    switch (type) {
    case kSatellite:
        setBackdrop(QColor(40, 52, 46), QColor(120, 140, 125));
        break;
    case kHybrid:
        setBackdrop(QColor(40, 52, 46), QColor(240, 225, 140));
        break;
    case kTerrain:
        setBackdrop(QColor(222, 230, 205), QColor(150, 165, 130));
        break;
    default:
        setBackdrop(QColor(236, 236, 232), QColor(165, 170, 175));
        break;
    }
}

GoogleCameraPosition GoogleMapView::camera() const
{
    return {mercator().target(), static_cast<float>(mercator().zoom())};
}

void GoogleMapView::setCamera(const GoogleCameraPosition& camera)
{
    MercatorCamera moved = mercator();
    moved.setTarget(camera.target);
    moved.setZoom(camera.zoom);
    moveCamera(moved, false);
}

void GoogleMapView::animateToZoom(float zoom)
{
    MercatorCamera moved = mercator();
    moved.setZoom(zoom);
    moveCamera(moved, true);
}

void GoogleMapView::animateToCameraPosition(const GoogleCameraPosition& camera)
{
    MercatorCamera moved = mercator();
    moved.setTarget(camera.target);
    moved.setZoom(camera.zoom);
    moveCamera(moved, true);
}

QPointF GoogleMapView::center() const
{
    const PointRect shown = frame();
    return {shown.x + shown.width / 2, shown.y + shown.height / 2};
}

void GoogleMapView::cameraChanged(bool)
{
    if (delegate_)
        delegate_->mapView(this, camera());
}
