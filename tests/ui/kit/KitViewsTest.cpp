/*
 * Draws the point-based widgets off screen and checks their pixels, paint counts and callbacks,
 * beside tests of font names and of attribute runs in a text. Most tests open a ScreenScope first,
 * because its pixel scale sets how large a view's image is: 20 points at scale 2 give 40 pixels.
 * Kept drawings are checked in two ways, by counting calls of an overridden `paintInPoints` and by
 * comparing images with a view that was painted for the first time in that state. The button tests
 * feed in mouse or touch events and compare the order of the actions they set off.
 */
#include "tests/support/TouchScreen.h"
#include "tests/ui/ScreenScope.h"
#include "ui/kit/FontResolver.h"
#include "ui/kit/PointButton.h"
#include "ui/kit/PointImageView.h"
#include "ui/kit/PointLabel.h"
#include "ui/kit/PointView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <QTouchEvent>

#include <functional>
#include <limits>

namespace {

TEST(FontResolver, PostScriptNamesResolveToTheMetricCompatibleFaces)
{
    const struct {
        const char* name;
        const char* family;
        bool bold;
        bool italic;
    } cases[] = {
        {"ArialMT", "Liberation Sans", false, false},
        {"Arial-BoldMT", "Liberation Sans", true, false},
        {"Arial-ItalicMT", "Liberation Sans", false, true},
        {"Arial-BoldItalicMT", "Liberation Sans", true, true},
        {"Helvetica-Bold", "Liberation Sans", true, false},
        {"HelveticaNeue", "Liberation Sans", false, false},
        {"TimesNewRomanPSMT", "Liberation Serif", false, false},
        {"TimesNewRomanPS-BoldMT", "Liberation Serif", true, false},
        {"CourierNewPSMT", "Liberation Mono", false, false},
    };
    // Serves only as the device the fonts are resolved for; it is not drawn.
    PointLabel device;
    for (const auto& font : cases) {
        // QFontInfo tells which face Qt really picked, not the one asked for, so the Liberation
        // fonts must be installed where this runs.
        const QFontInfo face(FontResolver::resolve({font.name, 13}, device));
        EXPECT_EQ(face.family(), font.family) << font.name;
        EXPECT_EQ(face.bold(), font.bold) << font.name;
        EXPECT_EQ(face.italic(), font.italic) << font.name;
    }
}

TEST(FontResolver, TheSizeInPointsIsThePixelSizeBeforeScaling)
{
    PointLabel device;
    // 15.234375 is 13 times 375 / 320, a size that rounding to whole pixels would lose.
    for (double size : {9.0, 13.0, 15.234375}) {
        const QFont face = FontResolver::resolve({"ArialMT", size}, device);
        // A point is 1/72 inch, so at 96 dpi a size of 13 pixels needs a font of 9.75 points.
        EXPECT_NEAR(face.pointSizeF() * device.logicalDpiY() / 72.0, size, 1e-9);
    }
}

TEST(AttributedText, RunsClipAppendAndOverlapWithTheLaterRunWinning)
{
    const QColor red(255, 0, 0);
    const ViewFont bold{"Arial-BoldMT", 13};
    // Two spaces, six letters, a space, two digits, a space and the combining ring make 13 units.
    // Index 9 is therefore the digit 1 and index 12 the ring.
    AttributedText course(QString::fromUtf8("  COURSE 12 \u030A"), {.font = ViewFont{"ArialMT", 11}});
    course.addAttributes(9, 4, {.font = bold});
    // Asks for 50 units where one is left, so the run is cut to start 12, length 1.
    course.addAttributes(12, 50, {.color = red});
    course.addAttributes(20, 3, {.color = red});  // beyond the end: nothing
    ASSERT_EQ(course.length(), 13);
    // The attributes given to the constructor count as the first run, then come the bold run and
    // the clipped red one; the run at 20 leaves no trace.
    EXPECT_EQ(course.runs().size(), 3u);
    EXPECT_EQ(course.runs()[2], (AttributedText::Run{12, 1, {.color = red}}));
    AttributedText ends(QStringLiteral("to the end"));
    // Start plus length would overflow an int here, so the clipping must not simply add them. The
    // text has 10 units, which leaves 7 from index 3.
    ends.addAttributes(3, std::numeric_limits<int>::max(), {.color = red});
    // Starts at the lowest int and ends at -1, wholly before the text, so it adds no run.
    ends.addAttributes(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), {.color = red});
    EXPECT_EQ(ends.runs(), (std::vector<AttributedText::Run>{{3, 7, {.color = red}}}));

    AttributedText line("ALT");
    // Appending moves the runs of `course` by the 3 units already in `line`: its index 12 becomes
    // 15.
    line.append(course);
    EXPECT_EQ(line.text(), QString::fromUtf8("ALT  COURSE 12 \u030A"));
    EXPECT_EQ(line.attributesAt(0), AttributedText::Attributes{});
    EXPECT_EQ(line.attributesAt(3).font, (ViewFont{"ArialMT", 11}));
    // Bold and red overlap at this unit. The red run sets no font, so the bold one shows through,
    // while its colour is added.
    EXPECT_EQ(line.attributesAt(15), (AttributedText::Attributes{.font = bold, .color = red}));
}

// The limits leave out the blended pixels at the edges of letters: red half mixed with white has
// green and blue near 128 and counts as neither colour.
bool isRed(QColor pixel) { return pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60; }
bool isBlue(QColor pixel) { return pixel.blue() > 200 && pixel.green() < 60 && pixel.red() < 60; }

TEST(PointLabel, DrawsEachRunInItsColourAtTheFontSizeTimesThePixelScale)
{
    const ScreenScope screen({375, 667, 2});
    PointLabel label;
    label.setFrame({0, 0, 200, 40});
    label.setBackgroundColor(Qt::white);
    label.setTextColor(Qt::blue);
    label.setViewFont({"Arial-BoldMT", 20});
    // Equal letters with ink from top to bottom, so the rows found below measure the height of a
    // capital. The last five have no colour of their own and take the label's blue.
    AttributedText text("HHHHHHHHHH");
    text.addAttributes(0, 5, {.color = QColor(Qt::red)});
    label.setAttributedText(text);

    const QImage image = label.grab().toImage();
    ASSERT_EQ(image.size(), QSize(400, 80));
    // Each start value lies outside the image, so a colour that is never found leaves it unchanged
    // and fails the asserts after the loop.
    int lastRed = -1, firstBlue = image.width(), top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (isRed(pixel))
                lastRed = std::max(lastRed, x);
            if (isBlue(pixel))
                firstBlue = std::min(firstBlue, x);
            if (isRed(pixel) || isBlue(pixel)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    ASSERT_GE(lastRed, 0);
    ASSERT_LT(firstBlue, image.width());
    EXPECT_LT(lastRed, firstBlue);
    // A capital of a 20-point face is about 14 points high: 28 pixels at scale 2.
    EXPECT_NEAR(bottom - top + 1, 28, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 40, 3);  // centred vertically
}

// A view under an opaque one stacked over it in another branch of the window
// (Qt spares only a view's own ancestors) draws nothing there.
TEST(PointView, DrawsNothingWhereAnOpaqueViewStackedOverItCoversIt)
{
    const ScreenScope screen({100, 100, 1});
    // Counts calls of the paint hook, the only sign of whether the view was asked to draw, since
    // its pixels are covered.
    struct Counting : PointView {
        int painted = 0;
        void paintInPoints(QPainter&) override { ++painted; }
    };
    PointView window;
    window.setFrame({0, 0, 100, 100});
    // Put into the window before `branch` is made. Qt stacks later children above earlier ones, so
    // this one lies underneath.
    auto* below = new Counting;
    below->setParent(&window);
    below->setFrame({0, 0, 100, 100});
    auto* branch = new PointView(&window);
    branch->setFrame({0, 0, 100, 100});
    auto* opaque = new PointView(branch);
    opaque->setFrame({10, 10, 40, 40});
    opaque->setBackgroundColor(Qt::blue);
    // Tells Qt that the view fills its whole area itself. It spans 10 to 50 both ways, so the
    // update at 20 to 30 is wholly covered, while the one at 5 to 15 sticks out on the left.
    opaque->setAttribute(Qt::WA_OpaquePaintEvent);
    window.show();
    QApplication::processEvents();
    const struct {
        QRect update;
        bool opaqueShown;
        int paints;
    } cases[] = {
        {{20, 20, 10, 10}, true, 0},
        {{5, 20, 10, 10}, true, 1},  // partly outside
        {{20, 20, 10, 10}, false, 1},
    };
    for (const auto& c : cases) {
        opaque->setVisible(c.opaqueShown);
        QApplication::processEvents();
        // Showing or hiding the cover causes repaints of its own. They are processed first and the
        // count is cleared, so only the update below is counted.
        below->painted = 0;
        below->update(c.update);
        QApplication::processEvents();
        EXPECT_EQ(below->painted, c.paints) << c.update.x() << " " << c.opaqueShown;
    }
}

// A label painted again draws what it drew the first time, and draws afresh
// after each change of what it shows, also when it shows a text again.
TEST(PointLabel, AKeptDrawingFollowsEveryChangeOfTheText)
{
    const ScreenScope screen({375, 667, 2});
    PointLabel kept;
    PointLabel straight;
    // The list comes back to texts shown before: 275 appears in white and later in yellow. A
    // drawing looked up by its text alone would come back in the old colour.
    const std::function<void(PointLabel&)> changes[] = {
        [](PointLabel& l) { l.setText("10"); },
        [](PointLabel& l) { l.setText("275"); },
        [](PointLabel& l) { l.setText("10"); },
        [](PointLabel& l) { l.setTextColor(Qt::yellow); },
        [](PointLabel& l) { l.setText("275"); },
        [](PointLabel& l) {
            l.setViewFont({"Arial-BoldMT", 9});
        },
        [](PointLabel& l) { l.setTextAlignment(Qt::AlignRight); },
        [](PointLabel& l) {
            l.setFrame({0, 0, 50, 24});
        },
    };
    for (PointLabel* label : {&kept, &straight}) {
        label->setFrame({0, 0, 44, 20});
        label->setViewFont({"Arial-BoldMT", 15});
        label->setTextColor(Qt::white);
        label->setTextAlignment(Qt::AlignHCenter);
    }
    int index = 0;
    for (const auto& change : changes) {
        change(kept);
        change(straight);
        // This first paint is thrown away, so the next grab shows a repeated one. It is compared
        // with the first paint of `straight` after the same change.
        kept.grab();
        const QImage shown = kept.grab().toImage();
        EXPECT_EQ(shown, straight.grab().toImage()) << index;
        ++index;
    }
}

// A kept drawing is made once and copied at later paints, until the view
// says it changed or takes another size.
TEST(PointView, AKeptDrawingIsDrawnAgainOnlyAfterARedrawOrANewSize)
{
    const ScreenScope screen({100, 100, 2});
    struct Kept : PointView {
        Kept() { keepDrawing(); }
        int painted = 0;
        QColor colour = Qt::red;
        void paintInPoints(QPainter& painter) override
        {
            ++painted;
            // Only a corner is filled: 5 points at scale 2 cover the pixels 0 to 9.
            painter.fillRect(QRectF(0, 0, 5, 5), colour);
        }
        void recolour(const QColor& c)
        {
            colour = c;
            // A changed field is not noticed by itself. Without this call the next paint would
            // copy the kept red drawing.
            redraw();
        }
    };
    Kept view;
    view.setFrame({0, 0, 20, 20});
    view.grab();
    // Pixel 9 is the last one filled, so a drawing kept or copied at scale 1 would miss it.
    EXPECT_EQ(view.grab().toImage().pixelColor(9, 9), QColor(Qt::red));
    // Two grabs, one call: the second grab was a copy.
    EXPECT_EQ(view.painted, 1);
    view.recolour(Qt::blue);
    EXPECT_EQ(view.grab().toImage().pixelColor(9, 9), QColor(Qt::blue));
    EXPECT_EQ(view.painted, 2);
    // The new width alone must drop the kept drawing; `redraw()` is not called here.
    view.setFrame({0, 0, 30, 20});
    view.grab();
    EXPECT_EQ(view.painted, 3);
}

// Each change of a button's look shows at its next paint, as on a button
// made with that look.
TEST(PointButton, AKeptDrawingFollowsEveryChangeOfTheLook)
{
    const ScreenScope screen({375, 667, 2});
    QPixmap plate(40, 40);
    plate.fill(Qt::darkGray);
    QPixmap lit(40, 40);
    lit.fill(Qt::green);
    const std::function<void(PointButton&)> changes[] = {
        [](PointButton& b) { b.setTitle("NORM"); },
        [&](PointButton& b) { b.setImage(plate, PointButton::State::Normal); },
        [&](PointButton& b) { b.setImage(lit, PointButton::State::Selected); },
        [](PointButton& b) { b.setSelected(true); },
        [](PointButton& b) { b.setTitleColor(Qt::yellow); },
        [](PointButton& b) {
            b.setViewFont({"Arial-BoldMT", 9});
        },
        [](PointButton& b) { b.setAttributedTitle(AttributedText("MAX")); },
        [](PointButton& b) { b.setSelected(false); },
    };
    PointButton kept;
    kept.setFrame({0, 0, 44, 20});
    for (std::size_t index = 0; index < std::size(changes); ++index) {
        // Paints the look before the change, so that there is a kept drawing which could wrongly
        // be shown again.
        kept.grab();
        changes[index](kept);
        PointButton fresh;
        fresh.setFrame({0, 0, 44, 20});
        // Replays the changes up to this one on a new button. At index 3 it gets the title, both
        // images and the selection, but has never been painted on the way.
        for (std::size_t done = 0; done <= index; ++done)
            changes[done](fresh);
        EXPECT_EQ(kept.grab().toImage(), fresh.grab().toImage()) << index;
    }
}

// Artwork made at the view's pixels shows pixel for pixel, also where the
// view lies at a fraction of a point.
TEST(PointImageView, AnImageAtTheViewsPixelsShowsPixelForPixel)
{
    const ScreenScope screen({375, 667, 2});
    // 50 by 30 pixels are exactly 25 by 15 points at scale 2. Each pixel has its own colour, so a
    // shift by one pixel or any smoothing shows up.
    QImage art(50, 30, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x)
            art.setPixel(x, y, qRgba(x * 5, y * 8, (x * y) % 256, 255));
    // The second origin is a fraction in points but whole in pixels: 3.5 and 1.5 become 7 and 3.
    for (const PointRect frame : {PointRect{0, 0, 25, 15}, PointRect{3.5, 1.5, 25, 15}}) {
        PointImageView view;
        view.setFrame(frame);
        view.setImage(QPixmap::fromImage(art));
        // Image equality in Qt also compares the format, hence the conversion.
        EXPECT_EQ(view.grab().toImage().convertToFormat(art.format()), art) << frame.x;
    }
}

// The border is drawn in pieces round its empty middle: the pieces together
// must leave every pixel of the stroke as one stroke draws it.
TEST(PointView, ABorderDrawnRoundItsMiddleKeepsEveryPixelOfTheStroke)
{
    const struct {
        double scale;
        double side;
        double radius;
        double width;
    } cases[] = {
        {3, 228, 114, 1},   // the compass card's round border
        {2, 101, 50.5, 4},  // odd pixels, a thick ring
        {2.5, 80, 10, 2},   // a rounded rectangle
        {1, 30, 0, 3},      // square corners
        {3, 6, 3, 2},       // too small for a middle
    };
    for (const auto& c : cases) {
        const ScreenScope screen({375, 667, c.scale});
        PointView view;
        view.setFrame({0, 0, c.side, c.side});
        view.setCornerRadius(c.radius);
        view.setBorderWidth(c.width);
        view.setBorderColor(Qt::red);
        QImage drawn(view.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // Only DrawChildren is passed, without the window background, so pixels outside the border
        // stay transparent as in the reference.
        view.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);

        QImage stroke(view.size(), QImage::Format_ARGB32_Premultiplied);
        stroke.fill(Qt::transparent);
        {
            // The inner block ends this painter before its image is compared.
            QPainter painter(&stroke);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(c.scale, c.scale);
            const QRectF area(0, 0, view.width() / c.scale, view.height() / c.scale);
            // A pen lies half on each side of its path. Moving the path in by half the width keeps
            // the stroke inside the view, and the radius shrinks as much: 114 with width 1 gives
            // 113.5. With radius 0 and width 3 it would be -1.5, so it is held at 0.
            const double inset = c.width / 2;
            const double radius = std::max(0.0, c.radius - inset);
            QPainterPath ring;
            ring.addRoundedRect(area.adjusted(inset, inset, -inset, -inset), radius, radius);
            painter.setPen(QPen(Qt::red, c.width));
            painter.drawPath(ring);
        }
        EXPECT_EQ(drawn, stroke) << c.scale << " " << c.side << " " << c.radius;
    }
}

TEST(PointButton, TouchesRunTheirActionsAndATapNeedsTheReleaseInside)
{
    const ScreenScope screen({375, 667, 1});
    PointButton button;
    button.setFrame({0, 0, 50, 30});
    button.setTag(2);
    std::vector<std::string> events;
    button.setTouchDownAction([&](PointButton* sender) { events.push_back("down " + std::to_string(sender->tag())); });
    button.setTouchUpAction([&](PointButton*) { events.push_back("up"); });
    button.setTapAction([&](PointButton*) { events.push_back("tap"); });

    const auto send = [&button](QEvent::Type type, QPointF at) {
        // The last button argument is what is still held after the event: the left button on a
        // press, none on a release.
        QMouseEvent event(type, at, button.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &event);
    };
    send(QEvent::MouseButtonPress, {10, 10});
    send(QEvent::MouseButtonRelease, {10, 10});
    send(QEvent::MouseButtonPress, {10, 10});
    // 80 lies outside the 50-point width, so the release ends the press with "up" but no tap
    // follows.
    send(QEvent::MouseButtonRelease, {80, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"down 2", "up", "tap", "down 2", "up"}));
}

// A finger on a touch screen: a tap, a finger that slides off before it
// lifts, and a touch the shell takes over (cancelled), which must end a hold.
TEST(PointButton, FingersOnATouchScreenTapAndACancelledTouchOnlyEnds)
{
    const ScreenScope screen({375, 667, 1});
    PointButton button;
    button.setFrame({0, 0, 50, 30});
    // QTest passes touches through the widget's native window, so the button must be shown first.
    // The mouse test sends its events straight to the widget and needs no window.
    button.show();
    std::vector<std::string> events;
    button.setTouchDownAction([&](PointButton*) { events.push_back("down"); });
    button.setTouchUpAction([&](PointButton*) { events.push_back("up"); });
    button.setTapAction([&](PointButton*) { events.push_back("tap"); });
    QPointingDevice* finger = touchScreen();

    // QTest sends a touch when the temporary sequence is destroyed, at the end of each statement.
    // Press, move and release therefore arrive as separate events.
    QTest::touchEvent(&button, finger).press(0, {10, 10});
    QTest::touchEvent(&button, finger).release(0, {12, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "tap"}));
    events.clear();
    QTest::touchEvent(&button, finger).press(0, {10, 10});
    QTest::touchEvent(&button, finger).move(0, {90, 10});
    QTest::touchEvent(&button, finger).release(0, {90, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    events.clear();
    QTest::touchEvent(&button, finger).press(0, {10, 10});
    // Qt sends this instead of a release. The finger never left the button, so "up" without "tap"
    // shows that a cancel ends the hold but does not count as a tap.
    QTouchEvent cancel(QEvent::TouchCancel, finger);
    QApplication::sendEvent(&button, &cancel);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
}

}  // namespace
