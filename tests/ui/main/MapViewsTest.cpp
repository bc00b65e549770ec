#include "platform/FallbackTileSource.h"
#include "tests/support/TestServices.h"
#include "tests/support/TouchScreen.h"
#include "ui/main/GoogleMapView.h"
#include "ui/main/PlatformMapView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

// The two callbacks share a name and differ only in their parameters, so one log can be the
// delegate of either map. Entries stay in the order of the calls, which lets a test check both how
// many reports came and what the last one said.
struct RegionLog : PlatformMapViewDelegate, GoogleMapViewDelegate {
    void mapView(PlatformMapView*, bool animated) override { platform.push_back(animated); }
    void mapView(GoogleMapView*, const GoogleCameraPosition& position) override { cameras.push_back(position); }
    std::vector<bool> platform;
    std::vector<GoogleCameraPosition> cameras;
};

class MapViews : public ::testing::Test {
protected:
    MapViews() { parent.resize(800, 1400); }

    testsupport::TestServices fakes;
    // A reference, so a factory that a derived fixture puts into fakes.services is the one a map
    // built later uses. It is bound to a member of `fakes` and must stay declared after it.
    const platform::Services& services = fakes.services;
    std::vector<platform::ScriptedLocationSource*>& sources = fakes.sources;
    // The maps are locals of the test bodies and die before this parent, so it never deletes a
    // child that lives on the stack.
    QWidget parent;
};

TEST_F(MapViews, PlatformMapConvertsPointsOfAnotherView)
{
    PlatformMapView map(services, &parent);
    map.setFrame({20, 40, 300, 200});
    map.setRegion({{46.0, 7.0}, {0.04, 0.04}}, false);
    // The frame starts at (20, 40) and measures 300 by 200, so its middle in the parent's points
    // is (20 + 150, 40 + 100) = (170, 140).
    const MapCoordinate middle = map.convertPoint({170, 140}, &parent);
    EXPECT_NEAR(middle.latitude, 46.0, 1e-9);
    EXPECT_NEAR(middle.longitude, 7.0, 1e-9);
    // The same place given in the map's own points, where the frame's origin does not count.
    EXPECT_EQ(map.convertPoint({150, 100}, &map), middle);
    const MapCoordinate west = map.convertPoint({0, 100}, &map);
    const MapCoordinate east = map.convertPoint({300, 100}, &map);
    // The 300 points from edge to edge are the full width, so their longitudes differ by exactly
    // the span that region() reports.
    EXPECT_NEAR(east.longitude - west.longitude, map.region().span.longitudeDelta, 1e-9);
}

TEST_F(MapViews, EveryRegionChangeReachesTheDelegate)
{
    PlatformMapView map(services, &parent);
    map.setFrame({0, 0, 300, 200});
    RegionLog log;
    // Attached after the frame is set, so the log holds only the two changes made below.
    map.setDelegate(&log);
    map.setRegion({{1, 2}, {0.5, 0.5}}, true);
    map.setCenterCoordinate({3, 4}, false);
    // One report for each call, carrying that call's own animated flag.
    EXPECT_EQ(log.platform, (std::vector<bool>{true, false}));
    EXPECT_EQ(map.centerCoordinate(), (MapCoordinate{3, 4}));
}

TEST_F(MapViews, FollowModeKeepsTheUserInTheMiddleUntilSwitchedOff)
{
    PlatformMapView map(services, &parent);
    map.setFrame({0, 0, 300, 200});
    EXPECT_FALSE(map.userLocation());
    map.setShowsUserLocation(true);
    // The lines below index sources[0], so a wrong count has to end the test here.
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_TRUE(sources[0]->updatingLocation);
    map.setUserTrackingMode(MapUserTrackingMode::Follow, true);

    sources[0]->deliverFix({.latitude = 48.2, .longitude = 16.37, .horizontalAccuracy = 5});
    EXPECT_EQ(map.centerCoordinate(), (MapCoordinate{48.2, 16.37}));
    // A negative accuracy marks a fix as invalid. It must neither become the user's location nor
    // move a map that follows the user.
    sources[0]->deliverFix({.latitude = 1, .longitude = 1, .horizontalAccuracy = -1});
    EXPECT_EQ(map.userLocation(), (MapCoordinate{48.2, 16.37}));

    map.setUserTrackingMode(MapUserTrackingMode::None, false);
    sources[0]->deliverFix({.latitude = 48.3, .longitude = 16.4, .horizontalAccuracy = 5});
    // Switching the mode off stops only the following: the centre stays at the old fix while the
    // user's location moves on to the new one.
    EXPECT_EQ(map.centerCoordinate(), (MapCoordinate{48.2, 16.37}));
    EXPECT_EQ(map.userLocation(), (MapCoordinate{48.3, 16.4}));

    map.setShowsUserLocation(false);
    EXPECT_FALSE(map.showsUserLocation());
}

TEST_F(MapViews, GoogleMapCameraProjectionAndCentre)
{
    GoogleMapView googleMap(services, &parent);
    googleMap.setFrame({0, 0, 320, 240});
    RegionLog log;
    googleMap.setDelegate(&log);
    googleMap.animateToCameraPosition(GoogleCameraPosition::cameraWithLatitude(-33.86, 151.21, 20));
    googleMap.animateToZoom(googleMap.camera().zoom - 1);
    // Both reports are in before the loop has run, so the delegate is told during the call.
    // Changing the zoom alone keeps the target.
    ASSERT_EQ(log.cameras.size(), 2u);
    EXPECT_EQ(log.cameras[1].zoom, 19.0f);
    EXPECT_EQ(log.cameras[1].target, (MapCoordinate{-33.86, 151.21}));

    // center() is in the parent's points, while the projection takes the map's own. The two agree
    // only while the frame starts at (0, 0).
    EXPECT_EQ(googleMap.center(), QPointF(160, 120));
    const MapCoordinate middle = googleMap.projection().coordinateForPoint(googleMap.center());
    EXPECT_NEAR(middle.latitude, -33.86, 1e-9);
    // Moved away from its parent's origin, the parent's centre point is no longer the map's middle.
    googleMap.setFrame({0, 40, 320, 240});
    EXPECT_EQ(googleMap.center(), QPointF(160, 160));
    // The centre is now 40 + 120 = 160 points down in the parent. Read as a point of the map, that
    // is 40 points below its middle at 120, so further south.
    EXPECT_LT(googleMap.projection().coordinateForPoint(googleMap.center()).latitude, -33.86);

    EXPECT_FALSE(googleMap.myLocation());
    googleMap.setMyLocationEnabled(true);
    sources.back()->deliverFix({.latitude = -33.9, .longitude = 151.2, .horizontalAccuracy = 10});
    EXPECT_EQ(googleMap.myLocation(), (MapCoordinate{-33.9, 151.2}));
}

// Fingers on the touch screen: one drags the map, two pinch it, zooming by
// their spread about the place between them, which stays under them.
TEST_F(MapViews, AFingerDragsTheMapAndTwoPinchItAboutThePlaceBetweenThem)
{
    GoogleMapView map(services, &parent);
    map.setFrame({0, 0, 300, 200});
    map.animateToCameraPosition(GoogleCameraPosition::cameraWithLatitude(46, 7, 10));
    parent.show();
    // Asks for the projection anew at each call, so a coordinate taken earlier can be compared
    // with what lies under a point after the map has moved.
    const auto at = [&map](QPointF point) { return map.projection().coordinateForPoint(point); };
    // At zoom 10 the world is 256 * 1024 = 262144 points wide, so one point is about 0.0014
    // degrees of longitude. A tolerance of 1e-6 therefore does not let the map be even one point
    // off.
    const auto near = [](MapCoordinate a, MapCoordinate b) {
        return std::abs(a.latitude - b.latitude) < 1e-6 && std::abs(a.longitude - b.longitude) < 1e-6;
    };

    // Touches land on the widget's pixels.
    const auto px = [](QPointF points) { return (points * PointView::pixelsPerPoint()).toPoint(); };

    const MapCoordinate middle = at({150, 100});
    // Each statement sends one touch event, when its temporary sequence is destroyed. Calls
    // chained in one statement, as in the pinch below, reach the map together.
    QTest::touchEvent(&map, touchScreen()).press(0, px({150, 100}));
    QTest::touchEvent(&map, touchScreen()).move(0, px({200, 100}));
    QTest::touchEvent(&map, touchScreen()).move(0, px({250, 120}));
    QTest::touchEvent(&map, touchScreen()).release(0, px({250, 120}));
    // The finger went from (150, 100) to (250, 120), and the place it took hold of must have gone
    // with it.
    EXPECT_TRUE(near(at({250, 120}), middle));
    EXPECT_FLOAT_EQ(map.camera().zoom, 10);

    const MapCoordinate between = at({75, 50});
    QTest::touchEvent(&map, touchScreen()).press(0, px({50, 50})).press(1, px({100, 50}));
    QTest::touchEvent(&map, touchScreen()).move(0, px({40, 50})).move(1, px({110, 50}));
    // The spread grows from 50 to 70 and then to 100 points. Twice the spread is one zoom level,
    // 10 to 11. The midpoint also sinks from (75, 50) to (75, 60), so the pinch has to move the
    // map as well as scale it.
    QTest::touchEvent(&map, touchScreen()).move(0, px({25, 60})).move(1, px({125, 60}));
    QTest::touchEvent(&map, touchScreen()).release(0, px({25, 60})).release(1, px({125, 60}));
    EXPECT_FLOAT_EQ(map.camera().zoom, 11);
    EXPECT_TRUE(near(at({75, 60}), between));
}

}  // namespace

namespace {

// The colour of the map's middle pixel once drawn.
QColor middleColour(TileMapView& map)
{
    const QImage picture = map.grab().toImage();
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

TEST_F(MapViews, EachTypeDrawsItsOwnTilesAndAnAncestorStandsInMeanwhile)
{
    GoogleMapView googleMap(services, &parent);
    googleMap.setFrame({0, 0, 256, 256});
    googleMap.setCamera(GoogleCameraPosition::cameraWithLatitude(46, 7, 4));
    // Called for its painting alone: this asks for the tiles, the loop takes them in, and the next
    // call sees them.
    middleColour(googleMap);
    fakes.loop.runPending();
    EXPECT_EQ(middleColour(googleMap).rgba(), testsupport::FakeTileSource::colourOf(platform::MapLook::Standard));

    const struct {
        int32_t type;
        platform::MapLook look;
    } types[] = {{GoogleMapView::kSatellite, platform::MapLook::Satellite},
                 {GoogleMapView::kTerrain, platform::MapLook::Terrain},
                 {GoogleMapView::kHybrid, platform::MapLook::Hybrid}};
    for (const auto& t : types) {
        googleMap.setMapType(t.type);
        middleColour(googleMap);
        fakes.loop.runPending();
        EXPECT_EQ(middleColour(googleMap).rgba(), testsupport::FakeTileSource::colourOf(t.look)) << t.type;
        // Changing the type makes a new source, which the fakes append, so back() is the one now
        // in force.
        EXPECT_EQ(fakes.tiles.back()->view, platform::MapViewKind::Google);
    }
    // A type with no look keeps the tiles in force.
    const std::size_t sourcesMade = fakes.tiles.size();
    googleMap.setMapType(9);
    EXPECT_EQ(fakes.tiles.size(), sourcesMade);

    // Zoomed in with the source holding back: the zoom-4 tile, scaled up,
    // fills the view until the new tiles arrive; nothing waits for them.
    fakes.tiles.back()->held = true;
    googleMap.animateToZoom(6);
    // From zoom 4 to zoom 6 the old tile is drawn at 2 * 2 = 4 times its side. The colour alone
    // would not show that it is the old one; the pending count below does.
    EXPECT_EQ(middleColour(googleMap).rgba(), testsupport::FakeTileSource::colourOf(platform::MapLook::Hybrid));
    EXPECT_GT(googleMap.tiles().pendingCount(), 0u);
    EXPECT_GT(fakes.tiles.back()->answerHeld(), 0);
    fakes.loop.runPending();
    // An answer counts as outstanding until the loop has taken it in, so the count is read after
    // runPending().
    EXPECT_EQ(googleMap.tiles().pendingCount(), 0u);
    EXPECT_EQ(googleMap.tiles().attribution(), "Fake tiles");
}

TEST_F(MapViews, UnreadableTilesLeaveTheBackdropAndTilesScrolledAwayAreNotFetched)
{
    PlatformMapView map(services, &parent);
    map.setFrame({0, 0, 256, 256});
    map.setRegion({{0, 0}, {10, 10}}, false);
    auto& source = *fakes.tiles.back();
    source.held = true;
    middleColour(map);
    ASSERT_FALSE(source.waiting.empty());
    // Panned far away before any answer: the first tiles are no longer wanted.
    map.setCenterCoordinate({60, 100}, false);
    // This paint works out the wanted tiles afresh and withdraws the requests for the old place
    // through their stop tokens.
    middleColour(map);
    int wanted = 0;
    // The fake keeps withdrawn requests in its list, so the list holds both places and only the
    // unstopped ones belong to the new view.
    for (auto& request : source.waiting)
        wanted += request.stop.stop_requested() ? 0 : 1;
    EXPECT_GT(wanted, 0);
    // Fewer wanted than waiting proves that some of the first requests were withdrawn.
    EXPECT_LT(wanted, static_cast<int>(source.waiting.size()));

    // Garbage where a PNG should be: the backdrop shows, no crash.
    for (auto& request : source.waiting) {
        platform::Tile garbage;
        // The source reports success, so the fault can only show when the bytes are decoded.
        // Withdrawn requests are answered here as well, and a late answer must do no harm.
        garbage.status = platform::Tile::Status::Ready;
        garbage.encoded = "\x89PNG but not really";
        request.done(garbage);
    }
    source.waiting.clear();
    fakes.loop.runPending();
    EXPECT_EQ(map.tiles().pendingCount(), 0u);
    // Checks only that no tile colour is there, which leaves the backdrop free to have any other
    // colour.
    EXPECT_NE(middleColour(map).rgba(), testsupport::FakeTileSource::colourOf(platform::MapLook::Standard));
}

}  // namespace

namespace {

// Pixels of the map's upper part (clear of the credit) that are not `colour`.
int pixelsOtherThan(TileMapView& map, QRgb colour)
{
    const QImage picture = map.grab().toImage();
    int other = 0;
    // For a picture 300 pixels high, these are rows 0 to 224. The comparison adds 1 for each pixel
    // that differs.
    for (int y = 0; y < picture.height() * 3 / 4; ++y)
        for (int x = 0; x < picture.width(); ++x)
            other += picture.pixel(x, y) != colour;
    return other;
}

TEST_F(MapViews, TilesMeetWithoutHairlinesAtFractionalZooms)
{
    const QRgb red = testsupport::FakeTileSource::colourOf(platform::MapLook::Standard);
    GoogleMapView googleMap(services, &parent);
    googleMap.setFrame({0, 0, 300, 300});
    // At zoom 4.3 a zoom-4 tile would be 256 * 2^0.3, about 315.2 points wide, so tile edges fall
    // between pixels. Edges blended there would let the backdrop through, and a single such pixel
    // fails the test.
    for (float zoom : {4.3f, 2.75f, 6.5f}) {
        googleMap.setCamera(GoogleCameraPosition::cameraWithLatitude(46.123, 7.377, zoom));
        googleMap.grab();
        fakes.loop.runPending();
        EXPECT_EQ(pixelsOtherThan(googleMap, red), 0) << zoom;
    }
    // Ancestors scaled up in their place meet as cleanly.
    fakes.tiles.back()->held = true;
    googleMap.animateToZoom(8.4f);
    EXPECT_EQ(pixelsOtherThan(googleMap, red), 0);
    // Tiles still pending show that the clean picture above was made of ancestors and not of
    // zoom-8 tiles.
    EXPECT_GT(googleMap.tiles().pendingCount(), 0u);
}

}  // namespace

namespace {

using namespace std::chrono_literals;
using testsupport::FakeTileSource;

// The fakes' detail zoom, which their stand-ins zoom out to.
constexpr int kDetailZoom = 9;

TEST_F(MapViews, TheViewIsFetchedFirstThenOneRingRoundIt)
{
    GoogleMapView googleMap(services, &parent);
    googleMap.setFrame({0, 0, 300, 200});
    googleMap.setCamera(GoogleCameraPosition::cameraWithLatitude(46.2, 7.3, 6));
    // The world point runs from 0 to 1 across the map, and at zoom 6 the world is 256 * 64 = 16384
    // points wide. This centre falls at about (8524, 5816). The 300 by 200 view round it touches
    // columns 32 to 33 and rows 22 to 23.
    const QPointF middle = MercatorCamera::worldPoint({46.2, 7.3}) * (256 << 6);
    const int firstX = static_cast<int>(std::floor((middle.x() - 150) / 256));
    const int lastX = static_cast<int>(std::floor((middle.x() + 150) / 256));
    const int firstY = static_cast<int>(std::floor((middle.y() - 100) / 256));
    const int lastY = static_cast<int>(std::floor((middle.y() + 100) / 256));
    // The tiles asked for, all of them within `ring` tiles of the view.
    const auto askedWithin = [&](int ring) {
        // A set, so a tile that is asked for twice counts once and the size can be compared with
        // the number of tiles expected.
        std::set<std::pair<int, int>> asked;
        for (const platform::TileKey& key : fakes.tiles.back()->requested) {
            EXPECT_EQ(key.z, 6);
            EXPECT_TRUE(key.x >= firstX - ring && key.x <= lastX + ring && key.y >= firstY - ring &&
                        key.y <= lastY + ring)
                << key.x << "," << key.y;
            asked.emplace(key.x, key.y);
        }
        return asked.size();
    };
    const auto tilesWithin = [&](int ring) {
        // A ring adds a tile on both sides of each direction: 2 * 2 = 4 tiles for the view alone,
        // 4 * 4 = 16 with one ring.
        return static_cast<std::size_t>((lastX - firstX + 1 + 2 * ring) * (lastY - firstY + 1 + 2 * ring));
    };
    googleMap.grab();
    // The first paint asks for the view's own tiles and nothing else, so the ring cannot delay
    // them.
    EXPECT_EQ(askedWithin(0), tilesWithin(0));
    fakes.loop.runPending();
    // With the view's tiles in, this paint asks for the ring round them.
    googleMap.grab();
    EXPECT_EQ(askedWithin(1), tilesWithin(1));
}

// However many bytes they take, the tiles of the latest draw stay: drawn
// again, none of them is asked for again.
TEST_F(MapViews, LargeTilesOfTheViewAndItsRingAreAllKept)
{
    GoogleMapView googleMap(services, &parent);
    googleMap.setFrame({0, 0, 800, 1400});
    fakes.tiles.back()->side = 512;
    googleMap.setCamera(GoogleCameraPosition::cameraWithLatitude(46.2, 7.3, 8));
    // One round is not enough, since the ring is asked for only after the view's own tiles have
    // come.
    for (int draw = 0; draw < 3; ++draw) {
        googleMap.grab();
        fakes.loop.runPending();
    }
    const std::size_t asked = fakes.tiles.back()->requested.size();
    // A tile of 512 by 512 pixels at 4 bytes each takes 1 MiB. Without this check the test could
    // pass merely because all the tiles fit the budget.
    ASSERT_GT(qsizetype(asked) * 512 * 512 * 4, MapTiles::kKeptTileBytes) << "more than the budget for others";
    googleMap.grab();
    EXPECT_EQ(fakes.tiles.back()->requested.size(), asked);
}

// Pixels of the map's middle band, clear of the note above, the credit
// below and the user's dot, that are not `colour`.
int middlePixelsOtherThan(TileMapView& map, QRgb colour)
{
    const QImage picture = map.grab().toImage();
    const QPoint dot(picture.width() / 2, picture.height() / 2);
    int other = 0;
    for (int y = picture.height() / 3; y < picture.height() * 3 / 4; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((QPoint(x, y) - dot).manhattanLength() > 20)
                other += picture.pixel(x, y) != colour;
    return other;
}

// Maps whose tiles come from a fake first source (red), with a fake (green)
// standing in for it.
class StandInMaps : public MapViews {
protected:
    StandInMaps()
    {
        // Replaced before a map is built. Whatever kind or look a map asks for, it gets the same
        // two fakes, which the fixture also holds so that a test can steer them while the map
        // runs.
        fakes.services.tileSources = [this](platform::MapViewKind, platform::MapLook) {
            return std::make_shared<platform::FallbackTileSource>(first, second);
        };
    }

    const std::shared_ptr<FakeTileSource> first =
        std::make_shared<FakeTileSource>(platform::MapViewKind::Google, platform::MapLook::Standard);
    const std::shared_ptr<FakeTileSource> second =
        std::make_shared<FakeTileSource>(platform::MapViewKind::Google, platform::MapLook::Satellite);
};

TEST_F(StandInMaps, WhereNoSourceServesTheViewItZoomsOutUntilItsTilesArrive)
{
    first->failing = true;
    first->retryAfter = 30s;
    // Held as well as failing: even the failure stays unanswered until answerHeld(), which
    // separates "on its way" from "not served".
    first->held = true;
    GoogleMapView googleMap(services, &parent);
    googleMap.setFrame({0, 0, 300, 400});
    RegionLog log;
    googleMap.setDelegate(&log);
    googleMap.setCamera(GoogleCameraPosition::cameraWithLatitude(47.37, 8.54, 15));

    // Tiles merely on their way change nothing.
    googleMap.grab();
    fakes.loop.runPending();
    EXPECT_EQ(googleMap.camera().zoom, 15.0f);

    // Every one a stand-in: the view is zoomed out and says so, and the
    // stand-in fills it.
    first->answerHeld();
    fakes.loop.runPending();
    EXPECT_EQ(googleMap.camera().zoom, kDetailZoom);
    EXPECT_EQ(log.cameras.back().zoom, kDetailZoom);
    EXPECT_TRUE(googleMap.tiles().isZoomedOut());
    // The zoomed-out view needs tiles of its own, so painting, answering and running the loop are
    // gone through once more.
    googleMap.grab();
    first->answerHeld();
    fakes.loop.runPending();
    EXPECT_EQ(middlePixelsOtherThan(googleMap, FakeTileSource::colourOf(platform::MapLook::Satellite)), 0);

    // Moved while zoomed out: it stays out while the new tiles are on their way.
    googleMap.setCamera(GoogleCameraPosition::cameraWithLatitude(47.4, 8.54, 15));
    googleMap.grab();
    // The camera was set to 15 just above but still reads 9. The 15 is remembered and comes back
    // once the first source serves the view.
    EXPECT_EQ(googleMap.camera().zoom, kDetailZoom);
    // Cleared before the waiting requests are answered, so requests made from here on are not
    // held.
    first->held = false;
    first->answerHeld();
    fakes.loop.runPending();

    // The first source is asked again once its wait is over, and its tiles
    // bring the zoom asked for back.
    first->failing = false;
    const std::size_t askedBefore = first->requested.size();
    // All failures came at the same loop time with a wait of 30 s. After 29 s nothing may go out,
    // and the one second more completes the wait.
    fakes.loop.advance(29s);
    EXPECT_EQ(first->requested.size(), askedBefore);
    fakes.loop.advance(1s);
    EXPECT_GT(first->requested.size(), askedBefore);
    fakes.loop.runPending();
    EXPECT_EQ(googleMap.camera().zoom, 15.0f);
    EXPECT_EQ(log.cameras.back().zoom, 15.0f);
    EXPECT_FALSE(googleMap.tiles().isZoomedOut());
    googleMap.grab();
    fakes.loop.runPending();
    EXPECT_EQ(middlePixelsOtherThan(googleMap, FakeTileSource::colourOf(platform::MapLook::Standard)), 0);
}

TEST_F(StandInMaps, StandInsWithoutARetryAreAskedForAgainWhenTheNetworkComesBack)
{
    // No retryAfter is set here, so no amount of waiting may bring a new request; only
    // retryStandIns() does.
    first->failing = true;
    PlatformMapView map(services, &parent);
    map.setFrame({0, 0, 300, 400});
    RegionLog log;
    map.setDelegate(&log);
    map.setRegion({{47.37, 8.54}, {0.001, 0.001}}, true);
    const MapSpan asked = map.region().span;
    map.grab();
    fakes.loop.runPending();
    // The span read is the one shown.
    MercatorCamera detail;
    detail.setViewportSize({300, 400});
    detail.setTarget({47.37, 8.54});
    detail.setZoom(kDetailZoom);
    EXPECT_NEAR(map.region().span.longitudeDelta, detail.region().span.longitudeDelta, 1e-9);
    // The region was set with animated true, but the zooming out is reported as a change without
    // animation.
    EXPECT_EQ(log.platform.back(), false);

    map.grab();
    fakes.loop.runPending();
    const std::size_t askedBefore = first->requested.size();
    fakes.loop.advance(10min);
    EXPECT_EQ(first->requested.size(), askedBefore);

    first->failing = false;
    map.retryStandIns();
    // Checked before the loop runs: the call itself sends the requests, with no timer in between.
    EXPECT_GT(first->requested.size(), askedBefore);
    fakes.loop.runPending();
    // The tolerance is tight because the very span asked for must come back, although the map has
    // shown a far wider one since.
    EXPECT_NEAR(map.region().span.longitudeDelta, asked.longitudeDelta, 1e-12);
}

TEST_F(StandInMaps, AFirstPaintThatNeverGetsItsTilesShowsTheStandInsUntilTheyCome)
{
    const QRgb red = FakeTileSource::colourOf(platform::MapLook::Standard);
    const QRgb green = FakeTileSource::colourOf(platform::MapLook::Satellite);
    // The stand-in asked at the view's zoom, or above its own at its deepest.
    for (const int deepest : {16, 13}) {
        first->held = true;
        second->deepest = deepest;
        // The fakes outlive the map of each pass, so the last pass's requests are dropped before
        // this one's are checked.
        second->requested.clear();
        GoogleMapView googleMap(services, &parent);
        googleMap.setFrame({0, 0, 300, 400});
        googleMap.setCamera(GoogleCameraPosition::cameraWithLatitude(47.37, 8.54, 15));
        googleMap.grab();
        fakes.loop.runPending();
        EXPECT_EQ(pixelsOtherThan(googleMap, green), 0) << deepest;
        ASSERT_FALSE(second->requested.empty());
        for (const platform::TileKey& key : second->requested)
            EXPECT_EQ(key.z, std::min(15, deepest));
        // What stands in meanwhile is no answer of the source: the zoom holds.
        EXPECT_EQ(googleMap.camera().zoom, 15.0f);
        EXPECT_FALSE(googleMap.tiles().isZoomedOut());

        EXPECT_GT(first->answerHeld(), 0);
        fakes.loop.runPending();
        EXPECT_EQ(pixelsOtherThan(googleMap, red), 0) << deepest;
        EXPECT_EQ(googleMap.camera().zoom, 15.0f);
        // Painting again may have asked for more tiles. They are answered before this map goes, so
        // none of its requests waits into the next pass.
        first->held = false;
        first->answerHeld();
        fakes.loop.runPending();
    }
}

TEST_F(StandInMaps, ATileThatComesUnreadableLeavesTheStandInShown)
{
    first->held = true;
    GoogleMapView googleMap(services, &parent);
    googleMap.setFrame({0, 0, 300, 400});
    // Shallow enough to show whatever the source gives.
    googleMap.setCamera(GoogleCameraPosition::cameraWithLatitude(47.37, 8.54, 8));
    googleMap.grab();
    for (auto& request : first->waiting) {
        platform::Tile garbage;
        garbage.status = platform::Tile::Status::Ready;
        garbage.encoded = "\x89PNG but not really";
        request.done(garbage);
    }
    first->waiting.clear();
    fakes.loop.runPending();
    EXPECT_EQ(googleMap.tiles().pendingCount(), 0u);
    EXPECT_EQ(pixelsOtherThan(googleMap, FakeTileSource::colourOf(platform::MapLook::Satellite)), 0);
}

TEST_F(StandInMaps, TheStandInIsAskedOnlyWhereNoAncestorShowsAndNotOnceTheTileCame)
{
    second->held = true;
    GoogleMapView googleMap(services, &parent);
    googleMap.setFrame({0, 0, 300, 400});
    googleMap.setCamera(GoogleCameraPosition::cameraWithLatitude(47.37, 8.54, 15));
    googleMap.grab();
    ASSERT_FALSE(second->waiting.empty());
    fakes.loop.runPending();
    googleMap.grab();
    // The second source was asked while the first had not answered. Once the first one's tiles are
    // in and drawn, those requests must be withdrawn.
    for (auto& request : second->waiting)
        EXPECT_TRUE(request.stop.stop_requested());

    second->requested.clear();
    first->held = true;
    googleMap.animateToZoom(16);
    EXPECT_EQ(pixelsOtherThan(googleMap, FakeTileSource::colourOf(platform::MapLook::Standard)), 0);
    EXPECT_TRUE(second->requested.empty());
}

}  // namespace
