#pragma once

#include "ui/logic/MapCoordinate.h"
#include "ui/logic/MapRegion.h"

#include <QPointF>
#include <QSizeF>

// The view of a Web Mercator world: the coordinate at the middle of a viewport
// of a given size in points, and a zoom level (at zoom z the world is
// 256 * 2^z points wide). Converts between viewport points and coordinates,
// and between the camera and the region it shows.
class MercatorCamera {
public:
    static constexpr double kTileSize = 256;
    static constexpr double kMinZoom = 0;
    static constexpr double kMaxZoom = 21;
    static constexpr double kMaxLatitude = 85.05112877980659;

    QSizeF viewportSize() const { return viewport_; }
    void setViewportSize(QSizeF size) { viewport_ = size; }

    MapCoordinate target() const { return target_; }
    // Longitudes wrap into -180 up to 180; latitudes stop at the Mercator limit.
    void setTarget(MapCoordinate target);

    double zoom() const { return zoom_; }
    void setZoom(double zoom);

    MapCoordinate coordinateForPoint(QPointF point) const;
    QPointF pointForCoordinate(MapCoordinate coordinate) const;

    // The region the viewport shows (its span follows the viewport's shape).
    MapRegion region() const;
    // Centres on the region and takes the largest zoom that shows all of it.
    void setRegion(const MapRegion& region);

    // Moves the world under the viewport by a drag of (dx, dy) points.
    void panBy(QPointF delta);

    // Position in the world as a fraction of its size, 0 to 1 from the
    // west and from the north.
    static QPointF worldPoint(MapCoordinate coordinate);
    static MapCoordinate coordinateAt(QPointF worldPoint);

private:
    double worldSize() const;

    QSizeF viewport_;
    MapCoordinate target_;
    double zoom_ = kMinZoom;
};
