/*
 * Checks the conversion between coordinates, world points and view points, and how the camera
 * keeps its target and zoom in range. A world point is a fraction of the square world map; the
 * camera scales it by the zoom and centres the viewport on the target. Most tests set the zoom
 * directly, while the region tests let setRegion derive it from a viewport set beforehand.
 */
#include "ui/logic/MercatorCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

MercatorCamera cameraAt(MapCoordinate target, double zoom, QSizeF viewport = {375, 300})
{
    MercatorCamera camera;
    camera.setViewportSize(viewport);
    camera.setTarget(target);
    camera.setZoom(zoom);
    return camera;
}

TEST(MercatorCamera, WorldPointsMatchTheStandardTileNumbers)
{
    struct Case {
        MapCoordinate where;
        int zoom;
        int tileX;
        int tileY;
    };
    // Tile numbers as every XYZ tile server counts them.
    const Case cases[] = {
        {{52.52, 13.405}, 10, 550, 335},         // Berlin
        {{-33.8688, 151.2093}, 12, 3768, 2457},  // Sydney
        {{40.7128, -74.0060}, 15, 9647, 12320},  // New York
        {{0, 0}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const QPointF world = MercatorCamera::worldPoint(c.where);
        const double tiles = std::exp2(c.zoom);
        // The fraction times the tiles per side, cut to a whole number, is the tile: (0, 0) lies
        // at 0.5, which at zoom 1 gives 0.5 * 2 = 1.
        EXPECT_EQ(static_cast<int>(world.x() * tiles), c.tileX) << c.where.latitude;
        EXPECT_EQ(static_cast<int>(world.y() * tiles), c.tileY) << c.where.latitude;
    }
}

TEST(MercatorCamera, PointsAndCoordinatesRoundTrip)
{
    const MercatorCamera camera = cameraAt({47.3769, 8.5417}, 14.5);
    EXPECT_NEAR(camera.coordinateForPoint({187.5, 150}).latitude, 47.3769, 1e-12);
    for (QPointF point : {QPointF(0, 0), QPointF(375, 300), QPointF(12.25, 280.5)}) {
        const QPointF back = camera.pointForCoordinate(camera.coordinateForPoint(point));
        EXPECT_NEAR(back.x(), point.x(), 1e-6);
        EXPECT_NEAR(back.y(), point.y(), 1e-6);
    }
    // Half a view to the right at zoom 14.5 is 187.5 points of a 256 * 2^14.5 point world.
    const double expected = 8.5417 + 187.5 / (256 * std::exp2(14.5)) * 360;
    EXPECT_NEAR(camera.coordinateForPoint({375, 150}).longitude, expected, 1e-9);
}

TEST(MercatorCamera, LongitudesWrapAcrossTheAntimeridian)
{
    const MercatorCamera camera = cameraAt({0, 179.99}, 10);
    // Half a view at zoom 10 is 187.5 / 262144 * 360, about 0.26 degrees, so the right edge lies
    // near 180.25 and comes back as about -179.75.
    const MapCoordinate east = camera.coordinateForPoint({375, 150});
    EXPECT_LT(east.longitude, -179.0);
    // The point of a coordinate just across the line lies to the right, not a world away.
    EXPECT_GT(camera.pointForCoordinate({0, -179.99}).x(), 187.5);
    EXPECT_LT(camera.pointForCoordinate({0, -179.99}).x(), 375.0);

    MercatorCamera wrapped;
    wrapped.setTarget({0, 540});
    // 540 less one turn is 180, which is given as -180, so the two names of the antimeridian
    // become one.
    EXPECT_DOUBLE_EQ(wrapped.target().longitude, -180);
}

TEST(MercatorCamera, TargetAndZoomStayInsideTheWorld)
{
    MercatorCamera camera;
    camera.setTarget({89.9, 10});
    EXPECT_DOUBLE_EQ(camera.target().latitude, MercatorCamera::kMaxLatitude);
    camera.setTarget({std::numeric_limits<double>::quiet_NaN(), 10});
    // The parts are mended separately: the latitude falls back to 0 while the longitude is kept.
    EXPECT_EQ(camera.target(), (MapCoordinate{0, 10}));
    camera.setZoom(30);
    EXPECT_EQ(camera.zoom(), MercatorCamera::kMaxZoom);
    camera.setZoom(-3);
    EXPECT_EQ(camera.zoom(), MercatorCamera::kMinZoom);
    camera.setZoom(std::numeric_limits<double>::infinity());
    // Infinity is not taken as a very large zoom: the camera stands at the minimum, not at
    // kMaxZoom.
    EXPECT_EQ(camera.zoom(), MercatorCamera::kMinZoom);
}

TEST(MercatorCamera, SetRegionShowsAllOfTheSpanAndFitsOneSide)
{
    struct Case {
        MapRegion region;
        QSizeF viewport;
    };
    const Case cases[] = {
        {{{46.5, 7.5}, {0.001, 0.001}}, {375, 300}},
        {{{46.5, 7.5}, {0.04, 0.04}}, {300, 600}},
        {{{-20, 100}, {2.5, 0.3}}, {375, 300}},
    };
    for (const Case& c : cases) {
        MercatorCamera camera;
        camera.setViewportSize(c.viewport);
        camera.setRegion(c.region);
        const MapRegion shown = camera.region();
        EXPECT_EQ(shown.center, c.region.center);
        const double latitudeFit = shown.span.latitudeDelta / c.region.span.latitudeDelta;
        const double longitudeFit = shown.span.longitudeDelta / c.region.span.longitudeDelta;
        EXPECT_GE(latitudeFit, 1 - 1e-9);
        EXPECT_GE(longitudeFit, 1 - 1e-9);
        // The smaller fit belongs to the side that limits the zoom. In the first row 300 points
        // hold 0.001 degrees of latitude; at 46.5 degrees a degree of longitude is about 0.69 as
        // long, so 375 points show some 0.0018 degrees of it.
        EXPECT_NEAR(std::min(latitudeFit, longitudeFit), 1.0, 0.01);
    }
}

TEST(MercatorCamera, WholeWorldRegionIsBoundedByTheProjection)
{
    MercatorCamera camera;
    camera.setViewportSize({375, 667});
    camera.setRegion({{0, 0}, {180, 180}});
    const MapRegion shown = camera.region();
    EXPECT_LE(shown.span.latitudeDelta, 2 * MercatorCamera::kMaxLatitude + 1e-9);
    EXPECT_LE(shown.span.longitudeDelta, 360.0);
    EXPECT_GE(shown.span.longitudeDelta, 180.0);
}

TEST(MercatorCamera, PanMovesTheWorldWithTheFinger)
{
    MercatorCamera camera = cameraAt({10, 20}, 8);
    const MapCoordinate underFinger = camera.coordinateForPoint({100, 100});
    camera.panBy({50, -30});
    // The finger's place after the drag: (100, 100) moved by (50, -30).
    const MapCoordinate nowUnder = camera.coordinateForPoint({150, 70});
    EXPECT_NEAR(nowUnder.latitude, underFinger.latitude, 1e-9);
    EXPECT_NEAR(nowUnder.longitude, underFinger.longitude, 1e-9);
}

}  // namespace
