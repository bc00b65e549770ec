#include "tests/ui/ScreenScope.h"
#include "ui/main/RotatingImageView.h"
#include "ui/main/RotationPainter.h"
#include "ui/main/TurnedImages.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// Artwork that shows any turn: a dark disc with a light bar from the centre up.
QPixmap artwork(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(20, 40, 60));
    painter.drawEllipse(QRectF(0, 0, side, side));
    painter.fillRect(QRectF(side / 2.0 - 3, 4, 6, side / 2.0 - 4), QColor(240, 220, 200));
    return pixmap;
}

int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

TEST(TurnedImages, KeepsTheCopiesNearestTheStepAskedForWithinItsBudget)
{
    const TurnedImages::Place place{{10, 10}, 1, {5, 5}, 2};
    constexpr std::size_t kCopy = 10 * 10 * 4;
    TurnedImages copies(2 * kCopy);
    const QPixmap image = artwork(10);
    // A step of 0.1 rad: about 62.8 steps a turn.
    const auto key = [&](long step) { return copies.turned(image, QPixmap(), place, 0.1, step).cacheKey(); };
    const qint64 one = key(1);
    const qint64 two = key(2);
    EXPECT_EQ(key(1), one);  // kept
    key(3);                  // over the budget: step 1, the farther, goes
    EXPECT_EQ(copies.count(), 2u);
    EXPECT_EQ(copies.keptBytes(), 2 * kCopy);
    EXPECT_EQ(key(2), two);
    EXPECT_NE(key(1), one);  // drawn again; step 3 goes
    EXPECT_NE(copies.kept(image, QPixmap(), place, 0.1, 2), nullptr);
    EXPECT_EQ(copies.kept(image, QPixmap(), place, 0.1, 3), nullptr);
    // Round the circle: step 62 is next to step 2, step 31 half a turn away.
    key(31);
    const qint64 near = copies.turned(image, QPixmap(), place, 0.1, 2).cacheKey();
    key(62);
    EXPECT_EQ(copies.kept(image, QPixmap(), place, 0.1, 31), nullptr);
    EXPECT_EQ(key(2), near);
    // Another image, backdrop, place or step size draws afresh.
    EXPECT_NE(copies.turned(artwork(10), QPixmap(), place, 0.1, 2).cacheKey(), near);
    EXPECT_EQ(copies.count(), 1u);
    QPixmap backdrop(10, 10);
    backdrop.fill(Qt::green);
    const QImage over = copies.turned(image, backdrop, place, 0.1, 1).toImage();
    EXPECT_EQ(copies.count(), 1u);
    EXPECT_GT(over.pixelColor(0, 0).green(), 240);  // a corner, outside the disc
    EXPECT_LT(over.pixelColor(0, 0).red(), 10);
    // A copy over the whole budget is kept alone.
    TurnedImages small(kCopy / 2);
    const QPixmap& alone = small.turned(image, QPixmap(), place, 0.1, 1);
    EXPECT_FALSE(alone.isNull());
    EXPECT_EQ(small.count(), 1u);
    small.turned(image, QPixmap(), place, 0.1, 2);
    EXPECT_EQ(small.count(), 1u);
}

// What a view of the artwork shows turned straight by `radians`, at the
// screen's pixels.
QImage straight(const QPixmap& image, QSize pixels, double scale, double radians)
{
    QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    const QRectF bounds(QPointF(0, 0), QSizeF(pixels) / scale);
    RotationPainter::turn(painter, bounds.center(), radians);
    painter.drawPixmap(bounds, image, QRectF(image.rect()));
    return drawn;
}

// A frame of a turn shows, at the screen's pixels, what a straight drawing
// of its step shows; at rest, of the nearest pixel's turn where a copy of it
// is kept, and of the exact angle where none is.
TEST(RotatingImageView, ItsFramesLookAsTheStraightDrawingOfTheirStep)
{
    for (double scale : {1.0, 3.0}) {
        const ScreenScope screen({375, 667, scale});
        RotatingImageView view(1 << 20);
        view.setFrame({0, 0, 60, 60});
        const QPixmap image = artwork(static_cast<int>(60 * scale));
        view.setImage(image);
        const double pixel = view.pixelTurn();
        const auto drawn = [&] {
            QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        const auto looksAs = [&](double radians) {
            return largestDifference(drawn(), straight(image, view.size(), scale, radians));
        };
        // A frame's step: the grid of a turn under way.
        const double step = 4 * RotatingImageView::kTurnPixels;
        view.turnThrough((step - 0.4) * pixel);
        EXPECT_LE(looksAs(step * pixel), 2) << scale;
        // The copy of that frame is kept: a rest within half a pixel shows it.
        view.setRotation((step + 0.3) * pixel);
        EXPECT_LE(looksAs(step * pixel), 2) << scale;
        view.setRotation((step + 1.4) * pixel);
        EXPECT_LE(looksAs((step + 1.4) * pixel), 2) << scale;
        view.setRotation(0);
        EXPECT_GT(looksAs(step * pixel), 100) << scale;
    }
}

}  // namespace
