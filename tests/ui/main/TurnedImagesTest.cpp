#include "ui/main/RotatingImageView.h"
#include "ui/main/RotationPainter.h"
#include "ui/main/TurnedImages.h"

#include "tests/ui/ScreenScope.h"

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

TEST(TurnedImages, KeepsTheCopiesDrawnLastWithinItsBudget)
{
    const TurnedImages::Place place{{10, 10}, 1, {5, 5}, 2};
    TurnedImages copies(2 * 10 * 10 * 4);
    const QPixmap image = artwork(10);
    const auto key = [&](long step) { return copies.turned(image, QPixmap(), place, 0.1, step).cacheKey(); };
    const qint64 one = key(1);
    const qint64 two = key(2);
    EXPECT_EQ(key(1), one);  // kept, and now the latest
    key(3);                  // over the budget: step 2 goes
    EXPECT_EQ(copies.count(), 2u);
    EXPECT_EQ(key(1), one);
    EXPECT_NE(key(2), two);
    // Another image, backdrop, place or step size draws afresh.
    EXPECT_NE(copies.turned(artwork(10), QPixmap(), place, 0.1, 1).cacheKey(), one);
    EXPECT_EQ(copies.count(), 1u);
    QPixmap backdrop(10, 10);
    backdrop.fill(Qt::green);
    const QImage over = copies.turned(image, backdrop, place, 0.1, 1).toImage();
    EXPECT_EQ(copies.count(), 1u);
    EXPECT_GT(over.pixelColor(0, 0).green(), 240);  // a corner, outside the disc
    EXPECT_LT(over.pixelColor(0, 0).red(), 10);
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
        RotatingImageView view;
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
        const auto looksAs = [&](double radians) { return largestDifference(drawn(), straight(image, view.size(), scale, radians)); };
        view.turnThrough(14.6 * pixel);
        EXPECT_LE(looksAs(14 * pixel), 2) << scale;
        // The copy of that frame is kept: a rest within half a pixel shows it.
        view.setRotation(14.3 * pixel);
        EXPECT_LE(looksAs(14 * pixel), 2) << scale;
        view.setRotation(15.4 * pixel);
        EXPECT_LE(looksAs(15.4 * pixel), 2) << scale;
        view.setRotation(0);
        EXPECT_GT(looksAs(15 * pixel), 100) << scale;
    }
}

}  // namespace
