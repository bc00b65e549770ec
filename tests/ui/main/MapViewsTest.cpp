#include "tests/support/TestServices.h"
#include "ui/main/GoogleMapView.h"
#include "ui/main/PlatformMapView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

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
    const platform::Services& services = fakes.services;
    std::vector<platform::ScriptedLocationSource*>& sources = fakes.sources;
    QWidget parent;
};

TEST_F(MapViews, PlatformMapConvertsPointsOfAnotherView)
{
    PlatformMapView map(services, &parent);
    map.setFrame({20, 40, 300, 200});
    map.setRegion({{46.0, 7.0}, {0.04, 0.04}}, false);
    const MapCoordinate middle = map.convertPoint({170, 140}, &parent);
    EXPECT_NEAR(middle.latitude, 46.0, 1e-9);
    EXPECT_NEAR(middle.longitude, 7.0, 1e-9);
    EXPECT_EQ(map.convertPoint({150, 100}, &map), middle);
    const MapCoordinate west = map.convertPoint({0, 100}, &map);
    const MapCoordinate east = map.convertPoint({300, 100}, &map);
    EXPECT_NEAR(east.longitude - west.longitude, map.region().span.longitudeDelta, 1e-9);
}

TEST_F(MapViews, EveryRegionChangeReachesTheDelegate)
{
    PlatformMapView map(services, &parent);
    map.setFrame({0, 0, 300, 200});
    RegionLog log;
    map.setDelegate(&log);
    map.setRegion({{1, 2}, {0.5, 0.5}}, true);
    map.setCenterCoordinate({3, 4}, false);
    EXPECT_EQ(log.platform, (std::vector<bool>{true, false}));
    EXPECT_EQ(map.centerCoordinate(), (MapCoordinate{3, 4}));
}

TEST_F(MapViews, FollowModeKeepsTheUserInTheMiddleUntilSwitchedOff)
{
    PlatformMapView map(services, &parent);
    map.setFrame({0, 0, 300, 200});
    EXPECT_FALSE(map.userLocation());
    map.setShowsUserLocation(true);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_TRUE(sources[0]->updatingLocation);
    map.setUserTrackingMode(MapUserTrackingMode::Follow, true);

    sources[0]->deliverFix({.latitude = 48.2, .longitude = 16.37, .horizontalAccuracy = 5});
    EXPECT_EQ(map.centerCoordinate(), (MapCoordinate{48.2, 16.37}));
    sources[0]->deliverFix({.latitude = 1, .longitude = 1, .horizontalAccuracy = -1});
    EXPECT_EQ(map.userLocation(), (MapCoordinate{48.2, 16.37}));

    map.setUserTrackingMode(MapUserTrackingMode::None, false);
    sources[0]->deliverFix({.latitude = 48.3, .longitude = 16.4, .horizontalAccuracy = 5});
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
    ASSERT_EQ(log.cameras.size(), 2u);
    EXPECT_EQ(log.cameras[1].zoom, 19.0f);
    EXPECT_EQ(log.cameras[1].target, (MapCoordinate{-33.86, 151.21}));

    EXPECT_EQ(googleMap.center(), QPointF(160, 120));
    const MapCoordinate middle = googleMap.projection().coordinateForPoint(googleMap.center());
    EXPECT_NEAR(middle.latitude, -33.86, 1e-9);
    // Moved away from its parent's origin, the parent's centre point is no longer the map's middle.
    googleMap.setFrame({0, 40, 320, 240});
    EXPECT_EQ(googleMap.center(), QPointF(160, 160));
    EXPECT_LT(googleMap.projection().coordinateForPoint(googleMap.center()).latitude, -33.86);

    EXPECT_FALSE(googleMap.myLocation());
    googleMap.setMyLocationEnabled(true);
    sources.back()->deliverFix({.latitude = -33.9, .longitude = 151.2, .horizontalAccuracy = 10});
    EXPECT_EQ(googleMap.myLocation(), (MapCoordinate{-33.9, 151.2}));
}

}  // namespace
