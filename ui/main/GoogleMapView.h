#pragma once

#include "ui/main/GoogleCameraPosition.h"
#include "ui/main/GoogleMapViewDelegate.h"
#include "ui/main/TileMapView.h"

#include <cstdint>
#include <string>

// The camera-style map: a target with a zoom level and a projection between
// the view's points and coordinates. Types in its own numbering: 1 normal,
// 2 satellite, 3 terrain, 4 hybrid.
class GoogleMapView final : public TileMapView {
public:
    static constexpr int32_t kNormal = 1;
    static constexpr int32_t kSatellite = 2;
    static constexpr int32_t kTerrain = 3;
    static constexpr int32_t kHybrid = 4;

    explicit GoogleMapView(const platform::Services& services, QWidget* parent = nullptr);

    // The service key, registered once at launch before any map exists.
    static void provideAPIKey(const std::string& key);
    static std::string apiKey();

    void setDelegate(GoogleMapViewDelegate* delegate) { delegate_ = delegate; }

    int32_t mapType() const { return mapType_; }
    void setMapType(int32_t type);

    void setMyLocationEnabled(bool enabled) { setUserCoordinateShown(enabled); }
    bool isMyLocationEnabled() const { return isUserCoordinateShown(); }
    // None until the map's location manager has a fix.
    std::optional<MapCoordinate> myLocation() const { return userCoordinate(); }

    // The map is always drawn north up; the switch is kept for its callers.
    void setRotateGestures(bool enabled) { rotateGestures_ = enabled; }
    bool rotateGestures() const { return rotateGestures_; }

    GoogleCameraPosition camera() const;
    void setCamera(const GoogleCameraPosition& camera);
    void animateToZoom(float zoom);
    void animateToCameraPosition(const GoogleCameraPosition& camera);

    // Points of this view to coordinates and back, for the current camera.
    const MercatorCamera& projection() const { return mercator(); }
    // The view's centre in its parent's coordinates.
    QPointF center() const;

protected:
    void cameraChanged(bool animated) override;

private:
    GoogleMapViewDelegate* delegate_ = nullptr;
    int32_t mapType_ = kNormal;
    bool rotateGestures_ = true;
};
