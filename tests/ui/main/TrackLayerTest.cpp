/*
 * Renders a small map with a track layer on it into an image and reads single pixels to see what
 * is drawn where. A test hands the layer a track, moves the camera if needed, and calls `drawnAt`,
 * which paints a whole frame. The counters of the layer's drawing, read before and after such
 * frames, show how many levels, paths and tiles were made anew, so a loss of caching fails a test
 * even when the picture is right.
 */
#include "tests/support/TestServices.h"
#include "ui/main/GoogleMapView.h"
#include "ui/main/TrackLayer.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TrackPoint at(double latitude, double longitude)
{
    TrackPoint point;
    point.latitude = latitude;
    point.longitude = longitude;
    return point;
}

constexpr double kLatitude = 46.5;
constexpr double kLongitude = 8.0;

// A walk east along the map's middle, a metre a point, then north.
Track walk()
{
    Track track;
    track.segments.emplace_back();
    // Runs from 0.002 degrees west of the centre to 0.002 east in 401 points, so index 200 falls
    // on the centre, where the tests look for the line.
    for (int index = 0; index <= 400; ++index)
        track.segments.back().push_back(at(kLatitude, kLongitude - 0.002 + index * 1e-5));
    // Starts at 1 because the corner point is already the last one of the eastward leg.
    for (int index = 1; index <= 100; ++index)
        track.segments.back().push_back(at(kLatitude + index * 1e-5, kLongitude + 0.002));
    return track;
}

// A 300 x 200 point map at zoom 16 over the walk.
class TrackLayerTest : public ::testing::Test {
protected:
    TrackLayerTest()
    {
        map.setFrame({0, 0, 300, 200});
        map.setCamera(GoogleCameraPosition::cameraWithLatitude(kLatitude, kLongitude, 16));
        map.setOverlay(&layer);
    }
    // Some tests ignore the colour and call this only to have a frame painted, since the counters
    // are read after painting.
    QColor drawnAt(QPointF point)
    {
        // The image is sized in device pixels while callers speak in points: at 2 pixels per point
        // it is 600 x 400, and the point (150, 100) is read at pixel (300, 200).
        const double ppp = PointView::pixelsPerPoint();
        QImage image(QSize(300, 200) * ppp, QImage::Format_ARGB32_Premultiplied);
        map.render(&image);
        return image.pixelColor((point * ppp).toPoint());
    }
    // Depends on the camera of the moment, so a point worked out before `moveTo` no longer marks
    // the same place afterwards.
    QPointF pointOf(MapCoordinate coordinate) const { return map.projection().pointForCoordinate(coordinate); }
    void moveTo(double latitude, double longitude, float zoom)
    {
        map.setCamera(GoogleCameraPosition::cameraWithLatitude(latitude, longitude, zoom));
    }

    testsupport::TestServices fakes;
    int changes = 0;
    // Declared after the counter its callback raises and before the map that draws it. Members are
    // destroyed in reverse, so the map goes first and its overlay outlives it.
    TrackLayer layer{[this] { ++changes; }};
    GoogleMapView map{fakes.services};
};

TEST_F(TrackLayerTest, TheTrackIsDrawnWhereItLiesInItsColourOverItsCasing)
{
    layer.followRecordedTrack(walk());
    EXPECT_EQ(changes, 1);
    const QPointF middle = pointOf({kLatitude, kLongitude});
    EXPECT_EQ(drawnAt(middle), TrackLayer::kRecordedStyle.line);
    // Three points off the line's middle lies in the casing, and ten points lies beyond it.
    EXPECT_EQ(drawnAt(middle + QPointF(0, 3)), TrackLayer::kRecordedStyle.casing);
    EXPECT_NE(drawnAt(middle + QPointF(0, 10)), TrackLayer::kRecordedStyle.casing);
    // The leg north, at the walk's east end.
    EXPECT_EQ(drawnAt(pointOf({kLatitude + 0.0007, kLongitude + 0.002})), TrackLayer::kRecordedStyle.line);
}

TEST_F(TrackLayerTest, APanOnlyMovesTheKeptPathsAndAZoomBackFindsItsLevelKept)
{
    layer.followRecordedTrack(walk());
    drawnAt({0, 0});
    const TrackDrawing& drawing = layer.recorded();
    const std::size_t paths = drawing.pathsBuilt();
    const std::size_t tiles = drawing.tilesStroked();
    ASSERT_GT(paths, 0u);
    EXPECT_EQ(drawing.levelsBuilt(), 1u);
    // Back and forth over the tiles drawn: only copied.
    for (int step : {1, 2, 1, 0}) {
        // Steps 1, 2, 1, 0 go out and come back, so the last frame has the starting camera again.
        moveTo(kLatitude + step * 1e-4, kLongitude - step * 1e-4, 16);
        drawnAt({0, 0});
    }
    EXPECT_EQ(drawing.pathsBuilt(), paths);
    EXPECT_EQ(drawing.tilesStroked(), tiles);
    // Between levels the next deeper one is drawn, scaled down.
    moveTo(kLatitude, kLongitude, 15.5);
    drawnAt({0, 0});
    EXPECT_EQ(drawing.levelsBuilt(), 1u);
    // Far enough out that the level kept for zoom 16 no longer serves and a second one is built.
    moveTo(kLatitude, kLongitude, 13);
    drawnAt({0, 0});
    EXPECT_EQ(drawing.levelsBuilt(), 2u);
    const std::size_t bothLevels = drawing.pathsBuilt();
    moveTo(kLatitude, kLongitude, 16);
    drawnAt({0, 0});
    EXPECT_EQ(drawing.levelsBuilt(), 2u);
    // Unchanged counts after the return show that building the level for 13 did not push out the
    // one for 16.
    EXPECT_EQ(drawing.pathsBuilt(), bothLevels);
}

TEST_F(TrackLayerTest, ARecordedPointRedrawsTheLastPathAndTheTilesUnderItAloneAndAPauseStartsAnother)
{
    Track recording = walk();
    layer.followRecordedTrack(recording);
    drawnAt({0, 0});
    // A pause: no line joins its two sides.
    recording.segments.push_back({at(kLatitude - 0.0008, kLongitude - 0.001), at(kLatitude - 0.0008, kLongitude)});
    layer.followRecordedTrack(recording);
    EXPECT_EQ(drawnAt(pointOf({kLatitude - 0.0008, kLongitude - 0.0005})), TrackLayer::kRecordedStyle.line);
    EXPECT_NE(drawnAt(pointOf({kLatitude - 0.0004, kLongitude - 0.0005})), TrackLayer::kRecordedStyle.line);
    const std::size_t paths = layer.recorded().pathsBuilt();
    const std::size_t tiles = layer.recorded().tilesStroked();
    // Lengthens the last segment only, so one path is rebuilt and at most two tiles are stroked,
    // while the long walk is left alone.
    recording.segments.back().push_back(at(kLatitude - 0.0008, kLongitude + 0.0005));
    layer.followRecordedTrack(recording);
    EXPECT_EQ(drawnAt(pointOf({kLatitude - 0.0008, kLongitude + 0.0004})), TrackLayer::kRecordedStyle.line);
    EXPECT_EQ(layer.recorded().pathsBuilt(), paths + 1);
    EXPECT_LE(layer.recorded().tilesStroked() - tiles, 2u);
    EXPECT_EQ(layer.recorded().levelsBuilt(), 1u);
    // One change for each of the three `followRecordedTrack` calls so far.
    EXPECT_EQ(changes, 3);
    // Another track: drawn anew, the old one gone.
    layer.followRecordedTrack(
        Track{"next", {{at(kLatitude + 0.0005, kLongitude), at(kLatitude + 0.0005, kLongitude + 0.001)}}});
    // Looks where the segment after the pause used to be, which would still be coloured if the new
    // track were added to the old one.
    EXPECT_NE(drawnAt(pointOf({kLatitude - 0.0008, kLongitude - 0.0005})), TrackLayer::kRecordedStyle.line);
    EXPECT_EQ(drawnAt(pointOf({kLatitude + 0.0005, kLongitude + 0.0005})), TrackLayer::kRecordedStyle.line);
}

TEST_F(TrackLayerTest, AShownTrackTakesItsOwnColourAndGoesWhenCleared)
{
    layer.setShownTrack(walk());
    const QPointF middle = pointOf({kLatitude, kLongitude});
    EXPECT_EQ(drawnAt(middle), TrackLayer::kShownStyle.line);
    layer.clearShownTrack();
    EXPECT_NE(drawnAt(middle), TrackLayer::kShownStyle.line);
}

// The line to a place far off a deep zoom's view still leaves the position
// towards it.
TEST_F(TrackLayerTest, TheLineGoesFromThePositionTowardsThePlaceGoneTo)
{
    // The line starts at the user's position, so the map has to show it and receive a fix first.
    map.setMyLocationEnabled(true);
    platform::LocationFix fix;
    fix.latitude = kLatitude;
    fix.longitude = kLongitude;
    fix.horizontalAccuracy = 5;
    fakes.sources.back()->deliverFix(fix);
    // A whole degree east is far outside the view at zoom 21, so only the near end of the line can
    // be seen.
    layer.setGoTo(MapCoordinate{kLatitude, kLongitude + 1});
    moveTo(kLatitude, kLongitude, 21);
    const QPointF middle = pointOf({kLatitude, kLongitude});
    // The line runs east, so 120 points right of the middle lies on it while 60 points below is
    // plain map. Both offsets stay inside the 300 x 200 view. Once the target is cleared, the two
    // match.
    EXPECT_NE(drawnAt(middle + QPointF(120, 0)), drawnAt(middle + QPointF(0, 60)));
    layer.setGoTo(std::nullopt);
    EXPECT_EQ(drawnAt(middle + QPointF(120, 0)), drawnAt(middle + QPointF(0, 60)));
}

}  // namespace
