/*
 * Checks the strings of the camera read-outs and the way a camera frame is scaled into the
 * preview. The text tests call static builders of CameraReadoutTexts and compare both the
 * characters and the fonts at chosen indexes, so a moved font boundary fails even when the text is
 * right. The preview tests check aspectFillRect as plain arithmetic, then give numbered frames to
 * a CameraPreviewView and read colours back from a grab to see which part of the frame landed
 * where.
 */
#include "tests/ui/ScreenScope.h"
#include "ui/camera/CameraPreviewView.h"
#include "ui/camera/CameraReadoutTexts.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace {

using Attributes = AttributedText::Attributes;

// A character without a font comes back as a default ViewFont; where that difference matters the
// tests ask attributesAt directly.
ViewFont fontAt(const AttributedText& text, int index) { return text.attributesAt(index).font.value_or(ViewFont{}); }

TEST(CameraReadoutTextsTest, CourseHasARingAboveAndThreeFontRuns)
{
    // 271.5 rounds up to 272. The label with its space takes indexes 0 to 8, the number, a space
    // and the combining ring 9 to 13, the rest 14 to 17; the indexes below sit on both sides of
    // each font change.
    const AttributedText course = CameraReadoutTexts::gpsCourse(271.5, 2);
    EXPECT_EQ(course.text(), "  COURSE 272 \u030A GPS");
    EXPECT_EQ(fontAt(course, 8), (ViewFont{"ArialMT", 22}));
    EXPECT_EQ(fontAt(course, 9), (ViewFont{"Arial-BoldMT", 26}));
    EXPECT_EQ(fontAt(course, 13), (ViewFont{"Arial-BoldMT", 26})) << "the ring is the course's";
    EXPECT_EQ(fontAt(course, 14), (ViewFont{"ArialMT", 26}));
    EXPECT_EQ(fontAt(course, course.length() - 1), (ViewFont{"ArialMT", 26}));
}

TEST(CameraReadoutTextsTest, TheFixStatusCountsWholeUnitsOnlyPastThirtySeconds)
{
    using namespace std::chrono_literals;
    // Exactly 30 s still shows nothing. Units are cut, not rounded (3599 s is 59 min, 50 h 59 min
    // is 50 h), and hours run on past a day.
    const std::pair<std::optional<std::chrono::seconds>, QString> cases[] = {
        {std::nullopt, "  no fix"},
        {0s, ""},
        {30s, ""},
        {59s, "  fix 59 s old"},
        {60s, "  fix 1 min old"},
        {3599s, "  fix 59 min old"},
        {3600s, "  fix 1 h old"},
        {50h + 59min, "  fix 50 h old"},
    };
    for (const auto& [age, shown] : cases)
        EXPECT_EQ(CameraReadoutTexts::fixStatus(age), shown) << shown.toStdString();
}

TEST(CameraReadoutTextsTest, AltitudeAndAccuracyInTheUnitSystemWithARegularPrefix)
{
    struct Case {
        AttributedText text;
        QString shown;
        // The number of leading characters in the regular font. The space after ALT is outside its
        // 5, the one after Accur is the last of its 8.
        int prefix;
    };
    // Accuracy keeps one decimal: 3.25 is an exact tie in binary and goes to the even 3.2, while
    // 3.35 is stored slightly above the tie and gives 3.4. In feet, 100 m are 328.08 and 5 m are
    // 16.4.
    const Case cases[] = {
        {CameraReadoutTexts::altitude(420.4, true, 12), "  ALT 420 M", 5},
        {CameraReadoutTexts::altitude(100, false, 12), "  ALT 328 Ft", 5},
        {CameraReadoutTexts::accuracy(3.25, true, 12), "  Accur +/-3.2 M", 8},
        {CameraReadoutTexts::accuracy(3.35, true, 12), "  Accur +/-3.4 M", 8},
        {CameraReadoutTexts::accuracy(5, false, 12), "  Accur +/-16.4 Ft", 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text.text(), c.shown);
        EXPECT_EQ(fontAt(c.text, c.prefix - 1), (ViewFont{"ArialMT", 12})) << c.shown.toStdString();
        EXPECT_FALSE(c.text.attributesAt(c.prefix).font.has_value()) << c.shown.toStdString();
    }
}

TEST(CameraReadoutTextsTest, CoordinatesInTheThreeNotationsWithTheHemisphereInBold)
{
    const AttributedText dms = CameraReadoutTexts::longitude(-8.5, 0, 12);
    EXPECT_TRUE(dms.text().startsWith("  "));
    // The hemisphere is the last character but one, and the bold run starts exactly there.
    EXPECT_EQ(fontAt(dms, dms.length() - 2), (ViewFont{"Arial-BoldMT", 12}));
    EXPECT_FALSE(dms.attributesAt(dms.length() - 3).font.has_value());

    const AttributedText decimal = CameraReadoutTexts::latitude(47.5, 1, 12);
    EXPECT_EQ(decimal.text(), "47.500000\u00B0");
    EXPECT_TRUE(decimal.runs().empty());
    const AttributedText dmm = CameraReadoutTexts::longitude(8.5, 2, 12);
    EXPECT_TRUE(dmm.text().startsWith("  8"));
    EXPECT_TRUE(dmm.runs().empty());
}

TEST(CameraReadoutTextsTest, HeadingIsBoldYellowWithItsCompassPoint)
{
    // 359.6 rounds to 360 and is not wrapped to 0, yet its compass point is north.
    const AttributedText heading = CameraReadoutTexts::heading(359.6, 12);
    EXPECT_EQ(heading.text(), "  360\u00B0 N");
    const Attributes shown = heading.attributesAt(0);
    EXPECT_EQ(shown.font, (ViewFont{"Arial-BoldMT", 12}));
    EXPECT_EQ(shown.color, QColor::fromRgbF(1, 216.0 / 255, 0, 1));
    EXPECT_EQ(heading.attributesAt(heading.length() - 1), shown);
}

TEST(CameraPreviewViewTest, ThePictureFillsTheViewAndTheOverflowIsCropped)
{
    struct Case {
        QSizeF picture, bounds;
        QRectF shown;
    };
    // The larger side ratio is the scale and the overflow is split evenly: 1280x720 into 360x640
    // scales by 640/720, becomes 1137.78 wide and starts at (360 - 1137.78) / 2 = -388.89. An
    // empty picture has no ratio and gets the whole bounds.
    const Case cases[] = {
        {{720, 1280}, {360, 640}, {0, 0, 360, 640}},
        {{1280, 720}, {360, 640}, {-388.888888888889, 0, 1137.777777777778, 640}},
        {{720, 1280}, {400, 640}, {0, -35.5555555555556, 400, 711.111111111111}},
        {{0, 0}, {400, 640}, {0, 0, 400, 640}},
    };
    for (const Case& c : cases) {
        const QRectF shown = aspectFillRect(c.picture, c.bounds);
        EXPECT_NEAR(shown.x(), c.shown.x(), 1e-9);
        EXPECT_NEAR(shown.y(), c.shown.y(), 1e-9);
        EXPECT_NEAR(shown.width(), c.shown.width(), 1e-9);
        EXPECT_NEAR(shown.height(), c.shown.height(), 1e-9);
    }
}

// A frame whose every pixel has a colour of its own: red counts columns,
// green rows.
platform::SharedFrame numberedFrame(int32_t width, int32_t height)
{
    auto frame = std::make_shared<platform::VideoFrame>(platform::VideoFrame::black(width, height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = frame->row(y) + 4 * x;
            // A byte holds 40 * x up to x = 6 and would wrap from 7 on, so colours stay distinct
            // in frames of at most 7 pixels a side. The fourth byte is left as black() set it.
            pixel[0] = uint8_t(40 * x);
            pixel[1] = uint8_t(40 * y);
            pixel[2] = 200;
        }
    }
    return frame;
}

// The picture is scaled once into the view's pixels; what it shows follows
// each new frame and each new size, in the frame's own colours.
TEST(CameraPreviewViewTest, ShowsEachFrameFilledIntoTheViewsPixels)
{
    // Two pixels to a point: a 20x30 view grabs as 40x60, so a 4x6 frame fills it with cells of 10
    // pixels and (35, 55) is the middle of column 3, row 5. The 6x6 frame becomes 60x60 and loses
    // 10 pixels at each side, which puts x = 5 in column 1.
    const ScreenScope screen({375, 667, 2});
    CameraPreviewView view;
    const struct {
        int32_t frameWidth, frameHeight;
        PointRect frame;
        QPoint at;        // in the view's pixels
        int column, row;  // of the frame, shown there
    } cases[] = {
        {4, 6, {0, 0, 20, 30}, {5, 5}, 0, 0},
        {4, 6, {0, 0, 20, 30}, {35, 55}, 3, 5},
        // Square in a tall view: the sides are cropped.
        {6, 6, {0, 0, 20, 30}, {5, 5}, 1, 0},
        {6, 6, {0, 0, 20, 30}, {35, 55}, 4, 5},
        // The same frame once the view is square shows all of it.
        {6, 6, {0, 0, 30, 30}, {5, 5}, 0, 0},
        {6, 6, {0, 0, 30, 30}, {55, 55}, 5, 5},
    };
    // Starts as an invalid size, so the first case does send its frame. A case that repeats a size
    // sends none and relies on the frame the view kept.
    QSize shownFrame;
    for (const auto& c : cases) {
        view.setFrame(c.frame);
        // A frame of the size shown before stays: the view keeps what it made.
        if (shownFrame != QSize(c.frameWidth, c.frameHeight))
            view.showFrame(numberedFrame(c.frameWidth, c.frameHeight));
        shownFrame = QSize(c.frameWidth, c.frameHeight);
        const QColor shown = view.grab().toImage().pixelColor(c.at);
        EXPECT_EQ(shown, QColor(40 * c.column, 40 * c.row, 200))
            << c.frameWidth << "x" << c.frameHeight << " at " << c.at.x() << "," << c.at.y();
    }
}

}  // namespace
