#include "platform/tiles/TileImage.h"
#include "tests/platform/tiles/TileImages.h"

#include <gtest/gtest.h>

using platform::decodeTileImage;
using testsupport::encodedImage;

namespace {

QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x % 256, y % 256, 90, (x + y) % 256));
    return image;
}

TEST(TileImage, PngIsDecodedToPremultipliedPixelsRowsFromTheTop)
{
    const QImage image = gradient(64, 64);
    const auto tile = decodeTileImage(encodedImage(image, "PNG"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->status, platform::Tile::Status::Ready);
    EXPECT_EQ(tile->size, 64);
    EXPECT_TRUE(tile->encoded.empty());
    const QImage expected = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {10, 50}, {40, 63}})
        EXPECT_EQ(tile->pixels[y * 64 + x], expected.pixel(x, y)) << x << "," << y;
}

TEST(TileImage, JpegIsDecodedOpaque)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 10));
    const auto tile = decodeTileImage(encodedImage(image, "JPG"));
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->pixels.size(), 32u * 32u);
    const std::uint32_t pixel = tile->pixels[17 * 32 + 5];
    EXPECT_EQ(pixel >> 24, 255u);
    EXPECT_NEAR(static_cast<int>(pixel >> 16 & 255), 200, 4);
    EXPECT_NEAR(static_cast<int>(pixel >> 8 & 255), 40, 4);
}

TEST(TileImage, WhatIsNotOneWholeSquareTileImageIsRefused)
{
    const std::string png = encodedImage(gradient(256, 256), "PNG");
    const std::string jpeg = encodedImage(gradient(256, 256), "JPG");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"an error page", "<html><body>quota exceeded</body></html>"},
        {"garbage behind a PNG signature", png.substr(0, 8) + std::string(600, 'x')},
        {"a PNG cut short", png.substr(0, png.size() * 3 / 4)},
        {"a PNG with its image data damaged",
         png.substr(0, png.size() / 2) + "damage" + png.substr(png.size() / 2 + 6)},
        {"a JPEG cut short", jpeg.substr(0, jpeg.size() / 2)},
        {"a JPEG signature and garbage", jpeg.substr(0, 3) + std::string(600, 'x')},
        {"not square", encodedImage(gradient(256, 128), "PNG")},
        {"larger than a tile", encodedImage(QImage(2048, 2048, QImage::Format_RGB32), "PNG")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodeTileImage(c.bytes)) << c.name;
}

}  // namespace
