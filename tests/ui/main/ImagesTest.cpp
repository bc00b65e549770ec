#include "ui/main/Images.h"

#include <gtest/gtest.h>

namespace {

TEST(Images, EveryImageOfTheColourSchemesIsBundledAndDraws)
{
    for (const char* name : {"bgBlue", "bgBlack", "bgGreen", "blueCompass", "blackCompass", "greenCompass",
                             "btnFlashOFF", "blackFlashOff", "greenFlashOff"}) {
        ASSERT_TRUE(Images::exists(name)) << name;
        const QPixmap pixmap = Images::named(name, {40, 30}, 2);
        EXPECT_EQ(pixmap.size(), QSize(80, 60)) << name;
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(40, 30)) << name;
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(drawn, image.width() * image.height() / 20) << name;
    }
    EXPECT_FALSE(Images::exists("noSuchImage"));
    EXPECT_TRUE(Images::named("noSuchImage", {10, 10}, 1).isNull());
    EXPECT_TRUE(Images::named("bgBlue", {0, 10}, 1).isNull());
}

}  // namespace
