/*
 * Asks Images for bundled artwork by name, size in points and scale, and compares the pixmaps with
 * one another and with the files kept in a cache folder. The fixture points the shared services at
 * a temporary directory and lists the artwork files there, so a test can tell how many drawings
 * were kept. Damaged files, unknown names, an empty size and a missing cache folder are covered
 * too.
 */
#include "tests/support/SharedFolders.h"
#include "tests/support/TemporaryDirectory.h"
#include "ui/main/Images.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class ImagesTest : public ::testing::Test {
protected:
    std::vector<std::filesystem::path> cachedFiles() const
    {
        std::vector<std::filesystem::path> files;
        const std::filesystem::path folder = shared.services.folders.cache / "fieldcompass" / "artwork";
        // A directory iterator throws on a missing folder, so a cache without an artwork folder
        // counts as empty.
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                files.push_back(entry.path());
        return files;
    }

    // One common format lets == compare colour and alpha, whatever format the pixmap hands out.
    static QImage pixels(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }

    testsupport::TemporaryDirectory folder{"fieldcompass-images"};
    // Built from the path of folder, so it must be declared after it.
    testsupport::SharedFolders shared{folder.path()};
};

TEST_F(ImagesTest, EveryImageOfTheColourSchemesIsBundledAndDraws)
{
    for (const char* name : {"bgBlue", "bgBlack", "bgGreen", "blueCompass", "blackCompass", "greenCompass",
                             "btnFlashOFF", "blackFlashOff", "greenFlashOff"}) {
        ASSERT_TRUE(Images::exists(name)) << name;
        const QPixmap pixmap = Images::named(name, {40, 30}, 2);
        EXPECT_EQ(pixmap.size(), QSize(80, 60)) << name;
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(40, 30)) << name;
        const QImage image = pixels(pixmap);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0;
        // 80 by 60 is 4800 pixels, so more than 240 must be at least partly opaque; a blank
        // picture of the right size fails.
        EXPECT_GT(drawn, image.width() * image.height() / 20) << name;
    }
    EXPECT_FALSE(Images::exists("noSuchImage"));
    EXPECT_TRUE(Images::named("noSuchImage", {10, 10}, 1).isNull());
    EXPECT_TRUE(Images::named("bgBlue", {0, 10}, 1).isNull());
}

TEST_F(ImagesTest, ADrawingIsKeptPerArtworkSizeAndScale)
{
    const QImage drawn = pixels(Images::named("blueCompass", {40, 40}, 2));
    ASSERT_EQ(cachedFiles().size(), 1u);
    const QPixmap again = Images::named("blueCompass", {40, 40}, 2);
    EXPECT_EQ(pixels(again), drawn);
    EXPECT_EQ(again.devicePixelRatio(), 2);
    EXPECT_EQ(cachedFiles().size(), 1u);

    // Another artwork, size or scale (the same pixels among them) is drawn on its own.
    Images::named("greenCompass", {40, 40}, 2);
    Images::named("blueCompass", {40, 41}, 2);
    Images::named("blueCompass", {80, 80}, 1);
    // The first drawing plus three more: 40 by 40 at scale 2 and 80 by 80 at scale 1 both have 80
    // by 80 pixels, yet take a file apiece.
    EXPECT_EQ(cachedFiles().size(), 4u);
    EXPECT_EQ(Images::named("blueCompass", {80, 80}, 1).devicePixelRatio(), 1);
}

// A background covers every pixel: kept and read back as opaque, the same pixels.
TEST_F(ImagesTest, AnOpaqueDrawingIsReadBackOpaque)
{
    const QPixmap drawn = Images::named("bgBlue", {30, 50}, 2);
    ASSERT_EQ(cachedFiles().size(), 1u);
    const QPixmap again = Images::named("bgBlue", {30, 50}, 2);
    EXPECT_FALSE(drawn.hasAlpha());
    EXPECT_FALSE(again.hasAlpha());
    EXPECT_EQ(pixels(again), pixels(drawn));
    EXPECT_EQ(again.devicePixelRatio(), 2);
}

TEST_F(ImagesTest, ALaterCallReadsTheKeptDrawingAndTurnsDownABadOne)
{
    const QImage drawn = pixels(Images::named("btnFlashOFF", {20, 20}, 1));
    ASSERT_EQ(cachedFiles().size(), 1u);
    const std::filesystem::path kept = cachedFiles().front();
    const auto length = std::filesystem::file_size(kept);

    // Same length, other pixels: read back as they are, so no drawing was made.
    {
        // Opening for both reading and writing keeps the contents; the end of this block closes
        // the file, so the new bytes are written before Images reads it.
        std::fstream file(kept, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(length) - 4);
        file.write("\xff\x00\x00\xff", 4);
    }
    EXPECT_NE(pixels(Images::named("btnFlashOFF", {20, 20}, 1)), drawn);

    // Three kinds of damage: a length of 100 bytes, four bytes in place of the whole file, and a
    // changed start at full length. The plus signs turn the lambdas into function pointers, giving
    // the list one element type.
    for (const auto& spoil :
         {+[](const std::filesystem::path& file) { std::filesystem::resize_file(file, 100); },
          +[](const std::filesystem::path& file) { std::ofstream(file, std::ios::binary) << "XXXX"; },
          +[](const std::filesystem::path& file) {
              std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
              out.write("PNG!", 4);
          }}) {
        spoil(kept);
        EXPECT_EQ(pixels(Images::named("btnFlashOFF", {20, 20}, 1)), drawn);
        EXPECT_EQ(std::filesystem::file_size(kept), length);
    }
}

TEST_F(ImagesTest, WithoutACacheFolderEveryCallDraws)
{
    platform::Services services;
    // Stands in for the fixture's services until the test ends, while cachedFiles() still looks in
    // the fixture's folder.
    const platform::SharedServicesScope noCache(services);
    EXPECT_EQ(Images::named("bgBlue", {10, 10}, 1).size(), QSize(10, 10));
    EXPECT_TRUE(cachedFiles().empty());
}

}  // namespace
