#include "tests/ui/ScreenScope.h"
#include "ui/main/ArcView.h"
#include "ui/main/HeadingMarkerView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180;

// The region that paint events asked a view to draw.
class Painted : public QObject {
public:
    // The filter sees events before the view does. Qt drops it when this object is destroyed, so
    // the region covers just this object's lifetime.
    explicit Painted(QWidget* view) { view->installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        // False lets the event go on to the view, which still paints itself.
        return false;
    }
};

QImage drawn(QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds arbitrary memory, so pixels the view leaves unpainted would differ from
    // one drawing to the next without this.
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

// Qt draws an arc from curves that split it afresh for each sweep, so an
// arc's unmoved end can shift its smoothing by a level or two.
constexpr int kUnseen = 8;

// The largest difference in one channel, so a change confined to alpha counts as much as a change
// of colour.
int difference(QRgb p, QRgb q)
{
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                     std::abs(qAlpha(p) - qAlpha(q))});
}

// Every pixel that differs visibly between the two drawings lies in the region.
int missedPixels(const QImage& a, const QImage& b, const QRegion& region)
{
    int missed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (difference(a.pixel(x, y), b.pixel(x, y)) > kUnseen && !region.contains(QPoint(x, y)))
                ++missed;
    return missed;
}

// The rectangles of a QRegion do not overlap, so the sum counts each pixel once.
long area(const QRegion& region)
{
    long sum = 0;
    for (const QRect& rect : region)
        sum += static_cast<long>(rect.width()) * rect.height();
    return sum;
}

// Changes a shown view, and returns what it repainted; the drawings before
// and after differ only there.
QRegion repaintOf(QWidget& view, const std::function<void()>& change)
{
    view.show();
    // Delivers the paint events of the first showing now; otherwise they would be collected below
    // and the region would cover the whole view.
    QApplication::processEvents();
    const QImage before = drawn(view);
    QRegion region;
    {
        const Painted painted(&view);
        change();
        QApplication::processEvents();
        region = painted.region;
    }
    // Rendering sends a paint event of its own.
    EXPECT_EQ(missedPixels(before, drawn(view), region), 0);
    return region;
}

ArcShape arc(double startDegrees, double endDegrees, bool clockwise)
{
    ArcShape shape;
    shape.radius = 50;
    shape.startRadians = startDegrees * kDegree;
    shape.endRadians = endDegrees * kDegree;
    shape.clockwise = clockwise;
    shape.lineWidth = 10;
    return shape;
}

TEST(ArcView, ANewHeadingRepaintsOnlyAroundTheArcsMovedEnd)
{
    const ScreenScope screen({375, 667, 3});
    // Each limit is a share of the view's own pixels: for 100 by 100 pixels, 0.05 allows 500.
    // Moving the start from 269 to 271 passes the end at 270, where the sweep jumps between 1 and
    // 359 degrees, so nearly the whole ring changes. A share of 1 sets no real bound; those cases
    // rest on the pixel check in repaintOf.
    const struct {
        ArcShape from, to;
        double largestShare;  // of the view's pixels
    } cases[] = {
        {arc(200, 270, true), arc(202, 270, true), 0.05},   // the start moves a little
        {arc(200, 270, true), arc(200, 268, true), 0.05},   // the end
        {arc(300, 270, false), arc(298, 268, false), 0.1},  // both, the other way round
        {arc(100, 270, true), arc(160, 270, true), 0.5},    // far: still only that stretch
        {arc(269, 270, true), arc(271, 270, true), 1},      // through the mark: the whole circle
        {arc(200, 270, true), arc(200, 270, false), 1},     // a new direction
    };
    for (const auto& c : cases) {
        ArcView view;
        view.setFrame({0, 0, 100, 100});
        view.setCircle(c.from);
        const QRegion repainted = repaintOf(view, [&] { view.setCircle(c.to); });
        EXPECT_LE(area(repainted), c.largestShare * view.width() * view.height())
            << c.to.startRadians / kDegree << " " << c.to.endRadians / kDegree;
    }
}

TEST(ArcView, AKeptDrawingRedrawnByStretchesLooksLikeAFreshOne)
{
    const ScreenScope screen({375, 667, 3});
    ArcView kept;
    kept.setFrame({0, 0, 100, 100});
    kept.show();
    // The moving end goes forth and back by short and long stretches. Handling events after each
    // step makes every intermediate arc really get painted before the next one replaces it.
    for (double end : {270.0, 250.0, 200.0, 230.0, 100.0, 140.0}) {
        kept.setCircle(arc(300, end, false));
        QApplication::processEvents();
    }
    ArcView fresh;
    fresh.setFrame({0, 0, 100, 100});
    fresh.setCircle(arc(300, 140, false));
    EXPECT_EQ(missedPixels(drawn(kept), drawn(fresh), QRegion()), 0);
}

QPixmap pointerImage()
{
    QPixmap pixmap(30, 60);
    pixmap.fill(Qt::red);
    return pixmap;
}

// Room for every turn of the pointer a test shows.
constexpr std::size_t kKept = 4 << 20;

void showMark(HeadingMarkerView& marker)
{
    marker.setFrame({0, 0, 100, 100});
    marker.setPointerImage(pointerImage(), {10, 20});
    marker.setNumberFrame({40, 22, 20, 10});
    marker.numberLabel()->setText("123");
    marker.setNumberShadow(Qt::black, 2, {1, 1});
    marker.show();
}

TEST(HeadingMarkerView, AMarkTurnedBackDrawsAsOneTurnedThereAtOnce)
{
    const ScreenScope screen({375, 667, 3});
    HeadingMarkerView swayed(kKept);
    showMark(swayed);
    for (double degrees : {10.0, 14.0, 12.0, 40.0, 12.0}) {
        swayed.setRotation(degrees * kDegree);
        QApplication::processEvents();
    }
    HeadingMarkerView direct(kKept);
    showMark(direct);
    direct.setRotation(12 * kDegree);
    QApplication::processEvents();
    EXPECT_EQ(drawn(swayed), drawn(direct));
}

TEST(HeadingMarkerView, ATurnRepaintsWhereThePointerAndTheShadowWereAndGo)
{
    const ScreenScope screen({375, 667, 3});
    for (double turn : {1.0, 5.0, 90.0}) {
        HeadingMarkerView marker(kKept);
        marker.setFrame({0, 0, 100, 100});
        marker.setPointerImage(pointerImage(), {10, 20});
        marker.setNumberFrame({40, 22, 20, 10});
        marker.numberLabel()->setText("123");
        marker.setNumberShadow(Qt::black, 2, {1, 1});
        marker.setRotation(10 * kDegree);
        const QRegion repainted = repaintOf(marker, [&] { marker.setRotation((10 + turn) * kDegree); });
        const long circle = static_cast<long>(std::numbers::pi / 4 * marker.width() * marker.height());
        EXPECT_LT(area(repainted), circle / (turn < 10 ? 5 : 3)) << turn;
    }
}

}  // namespace
