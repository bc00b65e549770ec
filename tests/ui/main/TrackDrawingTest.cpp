#include "ui/main/TrackDrawing.h"
#include "ui/main/TrackLayer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <random>

namespace {

constexpr double kLatitude = 46.5;
constexpr double kLongitude = 8.0;
constexpr double kPixelsPerPoint = 2;
const TrackStyle& kStyle = TrackLayer::kRecordedStyle;

// 1,500 fixes scattered over a few hundred metres, more than a frame may
// stroke, all in a 300 x 200 point view at zoom 15 to 17; then 8,000 in a
// line out east of it, more than a frame may build. Seeded.
Track scatter()
{
    std::mt19937 random(9);
    std::uniform_real_distribution<double> offset(-0.0015, 0.0015);
    Track track;
    track.segments.emplace_back();
    for (int index = 0; index < 1500; ++index) {
        TrackPoint point;
        point.latitude = kLatitude + offset(random) / 1.5;
        point.longitude = kLongitude + offset(random);
        track.segments.back().push_back(point);
    }
    for (int index = 0; index < 8000; ++index) {
        TrackPoint point;
        point.latitude = kLatitude;
        point.longitude = kLongitude + 0.01 + index * 1e-5;
        track.segments.back().push_back(point);
    }
    return track;
}

MercatorCamera cameraAt(double zoom)
{
    MercatorCamera camera;
    camera.setViewportSize({300, 200});
    camera.setTarget({kLatitude, kLongitude});
    camera.setZoom(zoom);
    return camera;
}

struct Drawn {
    QImage image;
    bool finished = false;
};

Drawn frame(TrackDrawing& drawing, const MercatorCamera& camera)
{
    Drawn drawn{QImage(QSize(600, 400), QImage::Format_ARGB32_Premultiplied)};
    drawn.image.fill(Qt::transparent);
    QPainter painter(&drawn.image);
    painter.scale(kPixelsPerPoint, kPixelsPerPoint);
    drawn.finished = drawing.draw(painter, camera, kPixelsPerPoint, kStyle);
    return drawn;
}

std::ptrdiff_t linePixels(const QImage& image)
{
    const QRgb line = kStyle.line.rgba();
    std::ptrdiff_t count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        count += std::count(row, row + image.width(), line);
    }
    return count;
}

// Frames until finished, each within its stroke budget and showing at
// least `shown` pixels of line; the last one's image.
QImage settle(TrackDrawing& drawing, const MercatorCamera& camera, int& frames, std::ptrdiff_t shown = 0)
{
    for (frames = 1; frames <= 400; ++frames) {
        const std::size_t tiles = drawing.tilesStroked();
        Drawn drawn = frame(drawing, camera);
        if (drawing.tilesStroked() - tiles > 1) {
            EXPECT_LE(drawing.pointsStrokedLastFrame(), TrackDrawing::kStrokedPointsPerFrame) << "frame " << frames;
        }
        EXPECT_GE(linePixels(drawn.image), shown) << "frame " << frames << ": the track missing";
        if (drawn.finished)
            return drawn.image;
    }
    ADD_FAILURE() << "never finished";
    return {};
}

TEST(TrackDrawing, AZoomChangeDrawsTheLastZoomScaledThenTheExactTilesWithinABoundedNumberOfFrames)
{
    const Track track = scatter();
    struct Case {
        double from;
        double to;
    };
    // Another level to build (in and out), and the same level at another zoom.
    for (const Case& change : {Case{16, 17}, Case{16, 15}, Case{16, 16.5}}) {
        SCOPED_TRACE(change.to);
        TrackDrawing exact;
        exact.setTrack(track);
        int frames = 0;
        const QImage wanted = settle(exact, cameraAt(change.to), frames);
        // A stand-in scaled shows about as much line, give or take its scale.
        const std::ptrdiff_t shown = linePixels(wanted) / 2;

        TrackDrawing drawing;
        drawing.setTrack(track);
        settle(drawing, cameraAt(change.from), frames);
        const Drawn first = frame(drawing, cameraAt(change.to));
        EXPECT_FALSE(first.finished);
        EXPECT_GE(linePixels(first.image), shown);
        const QImage last = settle(drawing, cameraAt(change.to), frames, shown);
        EXPECT_LE(frames, 120);
        EXPECT_EQ(last, wanted);
    }
}

TEST(TrackDrawing, APanAtTheZoomFinishedStrokesTheTilesComingIntoViewAtOnce)
{
    TrackDrawing drawing;
    drawing.setTrack(scatter());
    int frames = 0;
    settle(drawing, cameraAt(16), frames);
    MercatorCamera panned = cameraAt(16);
    panned.panBy({150, 0});
    EXPECT_TRUE(frame(drawing, panned).finished);
}

}  // namespace
