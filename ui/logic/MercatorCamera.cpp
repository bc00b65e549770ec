/*
 * Converts between viewport points, coordinates and world fractions, in which the whole map is a 1
 * by 1 square whatever the zoom. The point conversions put the target at the viewport's middle and
 * use worldSize() to turn points into fractions and back. Panning and fitting a region both end in
 * the setters, which keep the target and the zoom in range. The viewport size must be set before a
 * region is fitted, as the zoom is computed from it.
 */
#include "ui/logic/MercatorCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

double wrapLongitude(double longitude)
{
    if (!std::isfinite(longitude))
        return 0;
    if (longitude >= -180.0 && longitude < 180.0)
        return longitude;
    // fmod keeps the sign of its first operand, so values far to the west need an extra turn: -190
    // gives -10, then 350, then 170. 180 itself becomes -180.
    double wrapped = std::fmod(longitude + 180.0, 360.0);
    if (wrapped < 0)
        wrapped += 360.0;
    return wrapped - 180.0;
}

double clampLatitude(double latitude)
{
    if (!std::isfinite(latitude))
        return 0;
    return std::clamp(latitude, -MercatorCamera::kMaxLatitude, MercatorCamera::kMaxLatitude);
}

}  // namespace

void MercatorCamera::setTarget(MapCoordinate target)
{
    target_ = {clampLatitude(target.latitude), wrapLongitude(target.longitude)};
}

void MercatorCamera::setZoom(double zoom)
{
    // Infinity falls to kMinZoom as NaN does; setRegion() relies on this when a viewport side of 0
    // makes its log2 minus infinity.
    zoom_ = std::isfinite(zoom) ? std::clamp(zoom, kMinZoom, kMaxZoom) : kMinZoom;
}

double MercatorCamera::worldSize() const { return kTileSize * std::exp2(zoom_); }

QPointF MercatorCamera::worldPoint(MapCoordinate coordinate)
{
    // Clamped first because at the poles the logarithm below would run to infinity.
    const double latitude = clampLatitude(coordinate.latitude) * kPi / 180.0;
    const double x = (coordinate.longitude + 180.0) / 360.0;
    const double y = 0.5 - std::log(std::tan(kPi / 4 + latitude / 2)) / (2 * kPi);
    return {x, y};
}

MapCoordinate MercatorCamera::coordinateAt(QPointF world)
{
    const double y = std::clamp(world.y(), 0.0, 1.0);
    const double latitude = std::atan(std::sinh(kPi * (1 - 2 * y))) * 180.0 / kPi;
    return {clampLatitude(latitude), wrapLongitude(world.x() * 360.0 - 180.0)};
}

MapCoordinate MercatorCamera::coordinateForPoint(QPointF point) const
{
    const QPointF middle(viewport_.width() / 2, viewport_.height() / 2);
    return coordinateAt(worldPoint(target_) + (point - middle) / worldSize());
}

QPointF MercatorCamera::pointForCoordinate(MapCoordinate coordinate) const
{
    const QPointF middle(viewport_.width() / 2, viewport_.height() / 2);
    // With the target at 179 degrees and the coordinate at -179, x differs by -0.994; adding 1
    // gives 0.0056, two degrees east instead of 358 west.
    QPointF offset = worldPoint(coordinate) - worldPoint(target_);
    // The shorter way round the world.
    if (offset.x() > 0.5)
        offset.rx() -= 1;
    else if (offset.x() < -0.5)
        offset.rx() += 1;
    return middle + offset * worldSize();
}

MapRegion MercatorCamera::region() const
{
    const double world = worldSize();
    const double centreY = worldPoint(target_).y();
    const double halfHeight = viewport_.height() / 2 / world;
    // coordinateAt() stops at the map's border, so near the top or bottom the latitude span
    // shrinks and the target is no longer half-way between north and south.
    const double north = coordinateAt({0, centreY - halfHeight}).latitude;
    const double south = coordinateAt({0, centreY + halfHeight}).latitude;
    const double longitudeDelta = std::min(360.0, viewport_.width() / world * 360.0);
    return {target_, {north - south, longitudeDelta}};
}

void MercatorCamera::setRegion(const MapRegion& region)
{
    setTarget(region.center);
    const double latitudeDelta = std::abs(region.span.latitudeDelta);
    const double longitudeDelta = std::abs(region.span.longitudeDelta);
    const double centreY = worldPoint(target_).y();
    const double north = worldPoint({target_.latitude + latitudeDelta / 2, 0}).y();
    const double south = worldPoint({target_.latitude - latitudeDelta / 2, 0}).y();
    const double worldWidthNeeded = longitudeDelta / 360.0;
    // The view is symmetric in Mercator y, the region in latitude: the longer half counts.
    const double worldHeightNeeded = 2 * std::max(centreY - north, south - centreY);
    double zoom = kMaxZoom;
    // 90 degrees are a quarter of the world; across 512 points that gives log2(512 / 64) = 3. A
    // span of 0 sets no limit, so a region without extent ends at kMaxZoom.
    if (worldWidthNeeded > 0)
        zoom = std::min(zoom, std::log2(viewport_.width() / (kTileSize * worldWidthNeeded)));
    if (worldHeightNeeded > 0)
        zoom = std::min(zoom, std::log2(viewport_.height() / (kTileSize * worldHeightNeeded)));
    setZoom(zoom);
}

void MercatorCamera::panBy(QPointF delta)
{
    const QPointF middle(viewport_.width() / 2, viewport_.height() / 2);
    // The coordinate now at middle - delta moves to the middle, so a drag to the right takes the
    // target west.
    setTarget(coordinateForPoint(middle - delta));
}
