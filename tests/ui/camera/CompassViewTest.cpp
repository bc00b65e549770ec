#include "platform/Services.h"
#include "platform/SharedServices.h"
#include "ui/camera/CompassView.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Pixels in the area whose colour passes `test`.
int countPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

bool isRed(QColor c) { return c.alpha() > 128 && c.red() > 200 && c.green() < 80 && c.blue() < 80; }
bool isWhite(QColor c) { return c.alpha() > 128 && c.red() > 200 && c.green() > 200 && c.blue() > 200; }

// A 320-point-wide screen: s is 1. The picture is in pixels, `ppp` to a point.
class CompassViewTest : public ::testing::Test {
protected:
    CompassViewTest()
    {
        services_.screen = {320, 480, 2};
        view_.setFrame({0, 0, 320, 40});
    }
    const double ppp = PointView::pixelsPerPoint();
    QRect pixels(double x, double y, double w, double h) const
    {
        return QRectF(x * ppp, y * ppp, w * ppp, h * ppp).toAlignedRect();
    }
    QColor at(const QImage& image, double x, double y) const { return image.pixelColor(int(x * ppp), int(y * ppp)); }

    // The view alone on a transparent image, without a window background.
    QImage picture()
    {
        QImage image(view_.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view_.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    platform::Services services_;
    platform::SharedServicesScope scope_{services_};
    CompassView view_;
};

TEST_F(CompassViewTest, NothingIsDrawnBeforeTheFirstHeading)
{
    const QImage image = picture();
    EXPECT_EQ(countPixels(image, image.rect(), [](QColor c) { return c.alpha() != 0; }), 0);
    EXPECT_EQ(view_.rangeDegrees(), 0);
}

TEST_F(CompassViewTest, NorthInRedUnderTheCentreWithTicksAcross)
{
    view_.setDegrees(0);
    EXPECT_EQ(view_.rangeDegrees(), 180);
    const QImage image = picture();
    // m = 20: the letters start at y 23, centred on their x.
    EXPECT_GT(countPixels(image, pixels(150, 23, 20, 14), isRed), 10) << "N at x 160";
    EXPECT_EQ(countPixels(image, pixels(200, 0, 120, 40), isRed), 0);
    EXPECT_GT(countPixels(image, pixels(228, 23, 24, 14), isWhite), 10) << "NE at x 240";
    // The long tick at 0° runs from y 9 to 21, the short one at 5° (x 168.9) from 19 to 21.
    EXPECT_TRUE(isWhite(at(image, 160, 12)));
    EXPECT_TRUE(isWhite(at(image, 168.9, 20)));
    EXPECT_FALSE(isWhite(at(image, 168.9, 12)));
    EXPECT_FALSE(isWhite(at(image, 164, 20))) << "nothing between the ticks";
}

}  // namespace
