#pragma once

#include "ui/logic/MapRegion.h"
#include "ui/main/PlatformMapViewDelegate.h"
#include "ui/main/TileMapView.h"

#include <cstdint>

enum class MapUserTrackingMode { None, Follow };

// The platform's own map: a centre and a span, the user's position with an
// optional follow mode. Types: 0 standard, 1 satellite, 2 hybrid.
class PlatformMapView final : public TileMapView {
public:
    static constexpr int32_t kStandard = 0;
    static constexpr int32_t kSatellite = 1;
    static constexpr int32_t kHybrid = 2;

    explicit PlatformMapView(const platform::Services& services, QWidget* parent = nullptr);

    void setDelegate(PlatformMapViewDelegate* delegate) { delegate_ = delegate; }

    void setShowsUserLocation(bool shows) { setUserCoordinateShown(shows); }
    bool showsUserLocation() const { return isUserCoordinateShown(); }
    // The user's position; none until the map's location manager has a fix.
    std::optional<MapCoordinate> userLocation() const { return userCoordinate(); }

    void setScrollEnabled(bool enabled) { setGesturesPan(enabled); }
    bool isScrollEnabled() const { return gesturesPan(); }
    // The map is always drawn north up; the switch is kept for its callers.
    void setRotateEnabled(bool enabled) { rotateEnabled_ = enabled; }
    bool isRotateEnabled() const { return rotateEnabled_; }

    void setUserTrackingMode(MapUserTrackingMode mode, bool animated);
    MapUserTrackingMode userTrackingMode() const { return tracking_; }

    int32_t mapType() const { return mapType_; }
    void setMapType(int32_t type);

    MapCoordinate centerCoordinate() const { return mercator().target(); }
    void setCenterCoordinate(MapCoordinate center, bool animated);
    MapRegion region() const { return mercator().region(); }
    void setRegion(const MapRegion& region, bool animated);

    // convertPoint:toCoordinateFromView: — `point` is in `view`'s coordinates
    // (this map's own when `view` is null).
    MapCoordinate convertPoint(QPointF point, const QWidget* view) const;

protected:
    void cameraChanged(bool animated) override;
    void userCoordinateChanged() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    PlatformMapViewDelegate* delegate_ = nullptr;
    MapUserTrackingMode tracking_ = MapUserTrackingMode::None;
    int32_t mapType_ = kStandard;
    bool rotateEnabled_ = true;
};
