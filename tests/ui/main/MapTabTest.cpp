/*
 * Drives the main screen through its button handlers and scripted location fixes, and checks what
 * the grid image, the two map views and the coordinate labels then show. Each test launches first,
 * and timed work such as the first zoom runs only when the test advances the fixture's loop.
 * Handlers are often called with a null sender, so the map they act on has to come from the
 * provider in front. The offline test swaps the tile source factory before launching, so both maps
 * draw the shipped basemap.
 */
#include "MainScreenFixture.h"
#include "platform/tiles/basemap/BasemapTileSource.h"
#include "tests/support/ShippedData.h"
#include "ui/main/Images.h"

#include <cmath>
#include <map>

namespace {

TEST_F(MainScreenTest, TheGridIsDrawnAtItsFirstShowingAndKept)
{
    launch();
    PointImageView& grid = *views().imgGrid;
    EXPECT_TRUE(grid.image().isNull());
    vc->btnTabTap(views().btnMap);
    views().btnGrid->tap();
    ASSERT_FALSE(grid.isHidden());
    const QPixmap shown = grid.image();
    const double ppp = PointView::pixelsPerPoint();
    // Part pixels round up, so the picture covers its frame: 187.5 points at one pixel per point
    // need 188 pixels.
    EXPECT_EQ(shown.size(), QSize(static_cast<int>(std::ceil(grid.frame().width * ppp)),
                                  static_cast<int>(std::ceil(grid.frame().height * ppp))));
    EXPECT_EQ(shown.toImage(), Images::named("imgGrid", {grid.frame().width, grid.frame().height}, ppp).toImage());

    views().btnGrid->tap();
    EXPECT_TRUE(grid.isHidden());
    views().btnGrid->tap();
    // Equal cache keys mean the same pixmap data. A grid drawn afresh would get a new key even
    // with equal pixels, so this proves that the second showing draws nothing.
    EXPECT_EQ(grid.image().cacheKey(), shown.cacheKey());
}

TEST_F(MainScreenTest, TypeButtonCyclesTheMapInFront)
{
    launch();
    vc->btnChangeMapType(views().btnGoogleMap);
    std::vector<int32_t> seen;
    for (int tap = 0; tap < 4; ++tap) {
        vc->mapType(nullptr);
        seen.push_back(views().googleMap->mapType());
    }
    // The order is not numeric: 4 comes before 3, and the fourth tap arrives at 1.
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 4, 3, 1}));

    vc->btnChangeMapType(views().btnIosMap);
    seen.clear();
    for (int tap = 0; tap < 3; ++tap) {
        vc->mapType(nullptr);
        seen.push_back(views().map->mapType());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0}));
    // 7 lies outside the cycle 1, 2, 0, and a tap must leave such a type alone.
    views().map->setMapType(7);
    vc->mapType(nullptr);
    EXPECT_EQ(views().map->mapType(), 7);
}

TEST_F(MainScreenTest, ZoomButtonsOnEitherMap)
{
    launch();
    views().map->setRegion({{46, 7}, {0.02, 0.02}}, false);
    // Read back rather than taken from the numbers above, because the map fits a region to its own
    // shape when it is set.
    const MapRegion before = views().map->region();
    vc->btnZoomInTap(nullptr);
    const MapRegion after = views().map->region();
    EXPECT_EQ(after.center, before.center);
    // Halved, up to the fitting of the shown region to the view's shape.
    EXPECT_NEAR(after.span.longitudeDelta, before.span.longitudeDelta / 2, before.span.longitudeDelta * 1e-3);
    // The tolerance is a thousandth of the span. Latitude is not linear on a Mercator map, so half
    // the height is only very nearly half the degrees.
    EXPECT_NEAR(after.span.latitudeDelta, before.span.latitudeDelta / 2, before.span.latitudeDelta * 1e-3);

    vc->btnChangeMapType(views().btnGoogleMap);
    views().googleMap->setCamera(GoogleCameraPosition::cameraWithLatitude(46, 7, 12));
    vc->btnZoomOutTap(nullptr);
    // One tap is one whole zoom level, 12 to 11, which doubles the span shown.
    EXPECT_EQ(views().googleMap->camera().zoom, 11.0f);
}

TEST_F(MainScreenTest, ProviderChoiceSurvivesARestart)
{
    launch();
    vc->btnChangeMapType(views().btnGoogleMap);
    EXPECT_FALSE(views().googleMap->isHidden());
    relaunch();
    EXPECT_TRUE(vc->isGoogleMap());
    EXPECT_TRUE(views().btnGoogleMap->isSelected());
    vc->btnChangeMapType(views().btnIosMap);
    EXPECT_TRUE(views().googleMap->isHidden());
    // The way back is tested too: had only the first choice been stored, this start would bring up
    // the Google-style map again.
    relaunch();
    EXPECT_FALSE(vc->isGoogleMap());
    EXPECT_TRUE(views().btnIosMap->isSelected());
    EXPECT_EQ(views().btnIosMap->attributedTitle().text(), "IOS Map");
}

TEST_F(MainScreenTest, FirstZoomCentresBothMapsOnTheUser)
{
    launch();
    // The Google-style map's own location manager is the last the load made.
    for (platform::ScriptedLocationSource* source : sources)
        source->deliverFix({.latitude = 47.37, .longitude = 8.54, .horizontalAccuracy = 5});
    loop.advance(std::chrono::milliseconds(1500));
    // With tracking off, a later fix no longer pulls the map back to the user after a pan.
    EXPECT_EQ(views().map->userTrackingMode(), MapUserTrackingMode::None);
    EXPECT_EQ(views().googleMap->camera().zoom, 20.0f);
    EXPECT_EQ(views().googleMap->camera().target, (MapCoordinate{47.37, 8.54}));
    EXPECT_EQ(views().map->centerCoordinate(), (MapCoordinate{47.37, 8.54}));
    const MapSpan span = views().map->region().span;
    // The smaller span is compared, since fitting to the view's shape can widen the other one. The
    // tolerance is one per cent.
    EXPECT_NEAR(std::min(span.latitudeDelta, span.longitudeDelta), 0.001, 1e-5);
}

}  // namespace

namespace {

TEST_F(MainScreenTest, PlatformZoomOutStopsAtTheWholeWorldAndNoLocationMeansZeroZero)
{
    launch();
    // 100 x 120 degrees doubled: each span stops at 180 (the view then fits
    // the larger of the two to its shape).
    views().map->setRegion({{0, 0}, {100, 120}}, false);
    const MapRegion before = views().map->region();
    vc->btnZoomOutTap(nullptr);
    const MapRegion after = views().map->region();
    EXPECT_EQ(after.center, before.center);
    EXPECT_GT(after.span.longitudeDelta, before.span.longitudeDelta);
    // The bound is 360 and not 180, because the fitting may widen one span beyond the limit put on
    // the request.
    EXPECT_LE(std::max(after.span.latitudeDelta, after.span.longitudeDelta), 360.0);

    // No fix yet: the first zoom and the location button go to (0, 0).
    loop.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(views().googleMap->camera().target, (MapCoordinate{0, 0}));
    EXPECT_EQ(views().map->centerCoordinate(), (MapCoordinate{0, 0}));
    // Moved off (0, 0) first; otherwise the centre left by the first zoom would pass for the
    // button's work.
    views().map->setCenterCoordinate({10, 10}, false);
    vc->btnCurrentLocationTap(nullptr);
    EXPECT_EQ(views().map->centerCoordinate(), (MapCoordinate{0, 0}));
}

TEST_F(MainScreenTest, OnlyTheMapInFrontMovesTheReadouts)
{
    launch();
    // The first zoom is over before the label is read, so only the moves below could change it.
    loop.advance(std::chrono::milliseconds(1500));
    views().map->setCenterCoordinate({47.0, 8.0}, false);
    const QString shown = views().lblLat1->text();
    views().googleMap->setCamera(GoogleCameraPosition::cameraWithLatitude(-33.0, 151.0, 10));
    EXPECT_EQ(views().lblLat1->text(), shown);
    vc->btnChangeMapType(views().btnGoogleMap);
    // Read with no camera move since the switch: choosing a provider must refresh the labels by
    // itself.
    const QString google = views().lblLat1->text();
    EXPECT_NE(google, shown);
    views().map->setCenterCoordinate({10.0, 10.0}, false);
    EXPECT_EQ(views().lblLat1->text(), google);
}

}  // namespace

namespace {

// Of the map's middle band (clear of the note above, the credit below and
// the user's dot), the share of pixels not of its commonest colour.
double shareOffTheCommonestColour(TileMapView& map)
{
    const QImage picture = map.grab().toImage();
    const QPoint dot(picture.width() / 2, picture.height() / 2);
    std::map<QRgb, int> counts;
    int all = 0;
    // For a picture 600 pixels high, these are rows 200 to 449.
    for (int y = picture.height() / 3; y < picture.height() * 3 / 4; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if ((QPoint(x, y) - dot).manhattanLength() > 20) {
                ++counts[picture.pixel(x, y)];
                ++all;
            }
        }
    }
    int commonest = 0;
    for (const auto& [colour, count] : counts)
        commonest = std::max(commonest, count);
    // With 100000 pixels counted and 99700 of the commonest colour, the share is 0.003. Nothing
    // counted gives 0, which avoids a division by zero and fails a "greater than" check.
    return all ? 1.0 - static_cast<double>(commonest) / all : 0;
}

TEST_F(MainScreenTest, OfflineWithNothingConfiguredTheFirstZoomShowsTheOfflineMapsDetail)
{
    // Set before launch(), because a map view gets its tile source while it is being built.
    services.tileSources = [this](platform::MapViewKind, platform::MapLook look) {
        return std::make_shared<platform::BasemapTileSource>(services,
                                                             testsupport::shippedDataDirectory() / "basemap.bin", look);
    };
    launch();
    vc->btnTabTap(views().btnMap);
    for (platform::ScriptedLocationSource* source : sources)
        source->deliverFix({.latitude = 47.37, .longitude = 8.54, .horizontalAccuracy = 5});
    loop.advance(std::chrono::milliseconds(1500));

    for (PointButton* provider : {views().btnIosMap, views().btnGoogleMap}) {
        vc->btnChangeMapType(provider);
        TileMapView& map = provider == views().btnIosMap ? static_cast<TileMapView&>(*views().map)
                                                         : static_cast<TileMapView&>(*views().googleMap);
        // Painting is what asks for tiles, and zooming out makes the view want others, so the map
        // is painted again at each check until nothing is pending.
        ASSERT_TRUE(loop.runUntil([&] {
            map.grab();
            return map.tiles().pendingCount() == 0;
        }));
        EXPECT_GT(shareOffTheCommonestColour(map), 0.002) << provider->attributedTitle().text().toStdString();
        EXPECT_TRUE(map.tiles().isZoomedOut());
        EXPECT_EQ(map.mercator().zoom(), platform::BasemapTileSource::kDetailZoom);
    }
    // The camera reports the zoom shown, not the 20 that the first zoom asks for.
    EXPECT_EQ(views().googleMap->camera().zoom, platform::BasemapTileSource::kDetailZoom);
    // The scale reads the span shown, not the few metres asked for.
    EXPECT_TRUE(views().lblDistance->text().endsWith("miles")) << views().lblDistance->text().toStdString();
}

}  // namespace
