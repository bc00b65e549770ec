/*
 * Feeds made-up headings and accelerometer samples to the main screen and checks what its compass
 * tab shows: the turned card, the heading texts, the marked arc and the bubble level. Most tests
 * launch the screen, hand a reading to the controller and then advance the fixture's loop by hand,
 * so a turn can be looked at on any millisecond. Paints come with Qt's own events, so the tests
 * that count them also call processEvents, once before counting starts and once after the change.
 * Anything a test replaces in services has to be set before launch().
 */
#include "MainScreenFixture.h"
#include "tests/support/LogCapture.h"
#include "ui/logic/CompassGeometry.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>

#include <numbers>

namespace {

using namespace std::chrono_literals;

class CompassTabTest : public MainScreenTest {
protected:
    // Delivers one reading and waits out the 100 ms turn it may start, so the card has arrived
    // when this returns. The true heading is 3 degrees above the magnetic one, which lets a test
    // tell which of them is shown. Tests that look into a running turn set compassInfo themselves
    // and advance in smaller steps.
    void heading(double magnetic, double field = 48.9)
    {
        compassInfo.setMagneticHeading(magnetic);
        compassInfo.setTrueHeading(magnetic + 3);
        compassInfo.setMagneticFieldStength(field);
        vc->updatedCompassInfoReceived(&compassInfo);
        loop.advance(200ms);
    }

    // The hub holds the address of this object and not a copy, as CardRotationForTheHeading
    // checks, so it is a member that lasts as long as the test and is changed in place between
    // readings.
    CompassInfo compassInfo;
};

// Counts the paints that reach one view, and where they painted.
class PaintCount : public QObject {
public:
    // Counting starts here, so pending paints must be processed first or they are counted too. Qt
    // removes the filter when this object is destroyed.
    explicit PaintCount(QWidget* view) { view->installEventFilter(this); }
    int paints = 0;
    // In the coordinates of the watched view, so it has to be compared with an area mapped into
    // that same view.
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // False passes the event on, so the view still draws as it would without the filter.
        return false;
    }
};

TEST_F(CompassTabTest, CardRotationForTheHeading)
{
    launch();
    // The card turns against the heading by 6.28 - degrees / 180 * 3.14: 90 gives 6.28 - 1.57 =
    // 4.71. With a tolerance of 1e-9 the short 3.14 is part of what is expected; std::numbers::pi
    // would fail here.
    const std::pair<double, double> cases[] = {{0, 6.28}, {90, 4.71}, {180, 3.14}};
    for (const auto& [degrees, radians] : cases) {
        heading(degrees);
        EXPECT_NEAR(views().imgBigCompass->rotation(), radians, 1e-9) << degrees;
        EXPECT_NEAR(views().compass->rotation(), radians, 1e-9) << degrees;
    }
    EXPECT_EQ(hub->cInfo(), &compassInfo);
}

TEST_F(CompassTabTest, AnUnchangedHeadingRedrawsNothing)
{
    launch();
    views().root->show();
    heading(10);
    // Marks the heading so that the marker is visible; a hidden view gets no paints and its count
    // of 0 would prove nothing.
    vc->btnShowArcTap(nullptr);
    loop.advance(200ms);
    QApplication::processEvents();
    const PaintCount card(views().imgBigCompass);
    const PaintCount marker(views().viewNumberHeader);
    for (int event = 0; event < 5; ++event) {
        heading(10);
        QApplication::processEvents();
    }
    EXPECT_EQ(card.paints, 0);
    EXPECT_EQ(marker.paints, 0);
    // One degree on must paint, which shows that the filter sees the card's paints and the zeros
    // above mean something.
    heading(11);
    QApplication::processEvents();
    EXPECT_GT(card.paints, 0);
}

// A turn ends on its last frame, from the card's kept copies; a heading
// that stays is drawn at its exact angle one turn's time later.
TEST_F(CompassTabTest, AHeadingThatStaysSettlesAtItsExactAngleAfterItsTurn)
{
    launch();
    views().root->show();
    heading(10);
    QApplication::processEvents();
    RotatingImageView* card = views().imgBigCompass;
    const double pixel = card->pixelTurn();
    const double step = RotatingImageView::kTurnPixels * pixel;
    // Three pixels past a frame's step: the turn's last frame is that far off.
    const double rotation = std::round(CompassGeometry::cardRotation(40) / step) * step + 3 * pixel;
    // The card's formula solved for the heading, so that the exact angle asked for is the chosen
    // rotation.
    compassInfo.setMagneticHeading((6.28 - rotation) / 3.14 * 180);
    vc->updatedCompassInfoReceived(&compassInfo);
    // The turn is over at 100 ms. Its last frame is processed before counting begins, so the count
    // holds the settling paint alone.
    loop.advance(100ms);
    QApplication::processEvents();
    const PaintCount settled(card);
    // Now 190 ms after the heading, just short of a second turn's time; the next 20 ms pass the
    // 200 ms mark and bring exactly one paint.
    loop.advance(90ms);
    QApplication::processEvents();
    EXPECT_EQ(settled.paints, 0);
    loop.advance(20ms);
    QApplication::processEvents();
    EXPECT_EQ(settled.paints, 1);
    EXPECT_NEAR(card->rotation(), rotation, 1e-9);
}

// The card's ancestors and the border under it repaint, at most, what the
// heading texts beside it need.
TEST_F(CompassTabTest, ATurnRepaintsNoneOfTheCardsAncestorsNorTheBorderUnderIt)
{
    launch();
    views().root->show();
    heading(10);
    QApplication::processEvents();
    RotatingImageView* card = views().imgBigCompass;
    // The counters are held by pointer because a QObject can be neither copied nor moved, which
    // the vector would need to do as it grows.
    std::vector<std::pair<QWidget*, std::unique_ptr<PaintCount>>> beneath;
    for (QWidget* view : {static_cast<QWidget*>(views().root), static_cast<QWidget*>(views().viewMain),
                          static_cast<QWidget*>(views().compassView), static_cast<QWidget*>(views().viewCompassBorder)})
        beneath.emplace_back(view, std::make_unique<PaintCount>(view));
    const PaintCount turned(card);
    heading(60);
    QApplication::processEvents();
    EXPECT_GT(turned.paints, 0);
    for (const auto& [view, count] : beneath) {
        // The card's corner goes up to the root and down again into the watched view. The border
        // does not contain the card, so a direct mapTo from card to border would not be valid.
        const QRect cardArea(view->mapFrom(views().root, card->mapTo(views().root, QPoint())), card->size());
        EXPECT_FALSE(count->painted.intersects(cardArea)) << view->metaObject()->className();
    }
}

// The card's corner, outside its circle and the border's, shows the background.
TEST_F(CompassTabTest, TheCardShowsTheBackgroundOfTheSchemeInUseAndWhereItNowStands)
{
    launch();
    views().root->show();
    RotatingImageView* card = views().imgBigCompass;
    // Compares one pixel of the whole screen, 2 points inside the card's corner, with the same
    // spot of the background drawn by itself. Each call makes the comparison; the colour is
    // returned for a test that also wants to know whether it changed.
    const auto corner = [&] {
        QApplication::processEvents();
        const QPoint at = card->mapTo(views().root, QPoint(2, 2));
        const QColor shown = views().root->grab().toImage().pixelColor(at);
        const QColor background =
            views().bgMain->grab().toImage().pixelColor(views().bgMain->mapFrom(views().root, at));
        EXPECT_EQ(shown, background);
        return shown;
    };
    const QColor blue = corner();
    vc->btnColorChange(views().btnColorChange);
    EXPECT_NE(corner(), blue);

    PointRect frame = card->frame();
    frame.y += 30;
    card->setFrame(frame);
    // The colour is not needed here: the call itself checks that the card shows the background of
    // its new place, 30 points lower, and not a copy from the old one.
    corner();
}

TEST_F(CompassTabTest, HeadingsWithinAPixelNeitherRestartATurnNorMoveTheCard)
{
    launch();
    views().root->show();
    heading(10);
    QApplication::processEvents();
    const double pixel = views().imgBigCompass->pixelTurn();
    const double tenth = 0.1 / 180 * 3.14;  // a tenth of a degree, in radians
    // The rest of the test depends on this: a tenth of a degree, about 0.00174 radians, must be
    // less than one pixel's turn, or the card would rightly move.
    ASSERT_LT(tenth, pixel);

    // At rest: the exact angle is kept, nothing is painted.
    const PaintCount card(views().imgBigCompass);
    heading(10.1);
    QApplication::processEvents();
    EXPECT_EQ(card.paints, 0);
    EXPECT_NEAR(views().imgBigCompass->rotation(), 6.28 - 10.1 / 180 * 3.14, 1e-12);

    // During a turn: a heading a tenth of a degree on keeps the turn's end.
    compassInfo.setMagneticHeading(90);
    // The 90.1 arrives halfway through this turn. Ending at 4.71 after 100 ms in all shows two
    // things: the turn was not started again, which would leave it half done, and its end did not
    // shift to 90.1's angle, about 4.7083.
    vc->updatedCompassInfoReceived(&compassInfo);
    loop.advance(50ms);
    compassInfo.setMagneticHeading(90.1);
    vc->updatedCompassInfoReceived(&compassInfo);
    loop.advance(50ms);
    EXPECT_NEAR(views().imgBigCompass->rotation(), 4.71, 1e-9);
    // A heading further on does turn the card again, from where it stands.
    compassInfo.setMagneticHeading(120);
    vc->updatedCompassInfoReceived(&compassInfo);
    loop.advance(50ms);
    // Half a turn's time after the heading the card has left 4.71; 60 ms later it is at 6.28 -
    // 2.0933 = 4.1867.
    EXPECT_GT(std::abs(views().imgBigCompass->rotation() - 4.71), pixel);
    loop.advance(60ms);
    EXPECT_NEAR(views().imgBigCompass->rotation(), 6.28 - 120.0 / 180 * 3.14, 1e-9);
}

// The card's angles as a turn to `degrees` runs, millisecond by millisecond,
// and when the last one was set.
struct TurnSteps {
    std::vector<double> angles;
    // Milliseconds from the heading to the last change of angle.
    std::chrono::milliseconds end{};
};

TEST_F(CompassTabTest, ASmallTurnStepsAtHalfTheFrameRateAndEndsOnTime)
{
    launch();
    heading(10);
    const double pixel = views().imgBigCompass->pixelTurn();
    const double pixelDegrees = pixel / 3.14 * 180;
    // Looks at the card after each millisecond and keeps an angle only when it differs from the
    // one before, so the list's length counts the steps. The first look is kept even if the card
    // has not moved yet. The 150 ms run past the expected end, so a late step would show in end.
    const auto turn = [&](double degrees) {
        TurnSteps steps;
        compassInfo.setMagneticHeading(degrees);
        vc->updatedCompassInfoReceived(&compassInfo);
        for (auto at = 1ms; at <= 150ms; at += 1ms) {
            loop.advance(1ms);
            const double angle = views().imgBigCompass->rotation();
            if (steps.angles.empty() || angle != steps.angles.back()) {
                steps.angles.push_back(angle);
                steps.end = at;
            }
        }
        EXPECT_NEAR(views().imgBigCompass->rotation(), 6.28 - degrees / 180 * 3.14, 1e-9) << degrees;
        EXPECT_NEAR(views().compass->rotation(), views().imgBigCompass->rotation(), 1e-12) << degrees;
        return steps;
    };
    // Ten pixels at the rim, then past the threshold, then a large turn.
    const TurnSteps small = turn(10 + 10 * pixelDegrees);
    // The card stands at 10 degrees plus ten pixels after the small turn, so this heading takes it
    // back by twelve. Ten pixels and twelve lie on either side of the threshold: at most 4 steps
    // against at least 6.
    const TurnSteps justLarge = turn(10 + 10 * pixelDegrees - 12 * pixelDegrees);
    const TurnSteps large = turn(100);
    EXPECT_LE(small.angles.size(), 4u);
    EXPECT_GE(justLarge.angles.size(), 6u);
    EXPECT_GE(large.angles.size(), 6u);
    for (const TurnSteps* steps : {&small, &justLarge, &large})
        EXPECT_EQ(steps->end, 100ms);
}

TEST_F(CompassTabTest, HeadingTextsAndFieldStrength)
{
    launch();
    // The heading is rounded, 45.7 to 46, while the field strength is cut off, 48.9 to 48. The two
    // heading labels pad with a different number of spaces, which the expected texts include.
    heading(45.7, 48.9);
    EXPECT_EQ(views().lblHeading->text(), QString::fromUtf8(" 46\u00B0"));
    EXPECT_EQ(views().lblCompassCours->text(), QString::fromUtf8("  46\u00B0"));
    EXPECT_EQ(views().lblCompassOriantation->text(), " NE");
    EXPECT_EQ(views().lblMagneticField->text(), QString::fromUtf8("48 \u03BCT"));

    // The north switch picks the true heading.
    vc->btnMagneticTap(views().btnMagnetic);
    // 45.7 + 3 = 48.7, shown as 49. The text changes with the tap itself, without a new heading or
    // any time passing.
    EXPECT_EQ(views().lblHeading->text(), QString::fromUtf8(" 49\u00B0"));
}

TEST_F(CompassTabTest, HowFarTheHeadingCanBeTrustedStandsBesideIt)
{
    platform::CompassStatus status;
    services.compass = &status;
    launch();
    heading(45.7);
    EXPECT_EQ(views().lblHeadingSpread->text(), QString::fromUtf8("\u00B1?"));
    // The screen holds a pointer to status, so the new spread shows with the next heading; until a
    // spread is set, the label has a question mark.
    status.headingSpread = 4;
    heading(50);
    EXPECT_EQ(views().lblHeadingSpread->text(), QString::fromUtf8("\u00B14\u00B0"));
}

// No compass, or one whose source went away: the tab is as loaded, with
// nothing to mark, until a heading comes.
TEST_F(CompassTabTest, WithoutAHeadingTheTabStaysAsLoadedAndALostOneTakesItBack)
{
    const QString dash = QString::fromUtf8("\u2014");
    const auto asLoaded = [&](const char* when) {
        EXPECT_EQ(hub->cInfo(), nullptr) << when;
        for (const PointLabel* label : {views().lblHeading, views().lblCompassCours, views().lblMagneticField})
            EXPECT_EQ(label->text(), dash) << when;
        EXPECT_EQ(views().lblCompassOriantation->text(), "") << when;
        EXPECT_EQ(views().lblHeadingSpread->text(), "") << when;
        EXPECT_EQ(views().imgBigCompass->rotation(), 0) << when;
        EXPECT_EQ(views().compass->rotation(), 0) << when;
        EXPECT_TRUE(views().arcView->isHidden()) << when;
        EXPECT_TRUE(views().viewNumberHeader->isHidden()) << when;
    };
    launch();
    asLoaded("at launch");
    vc->btnShowArcTap(nullptr);
    EXPECT_FALSE(vc->showArc()) << "no heading to mark";
    vc->btnMagneticTap(views().btnMagnetic);
    asLoaded("after the north switch");
    // The second tap puts the switch back to magnetic, so that the heading of 90 below, whose true
    // value is 93, turns the card to 4.71.
    vc->btnMagneticTap(views().btnMagnetic);

    LocationProvider& provider = *hub->locationProvider();
    // The field is given as three components and shown as their length: the root of 30² + 0² + 40²
    // is 50.
    provider.headingUpdated({90, 93, 30, 0, 40});
    loop.advance(200ms);
    EXPECT_EQ(views().lblMagneticField->text(), QString::fromUtf8("50 \u03BCT"));
    vc->btnShowArcTap(nullptr);
    EXPECT_TRUE(vc->showArc());
    provider.headingLost();
    asLoaded("lost mid-turn");
    // Time passes after the loss so that a turn or settling step still waiting would show itself
    // by moving the card away from 0.
    loop.advance(200ms);
    asLoaded("lost");

    provider.headingUpdated({90, 93, 30, 0, 40});
    loop.advance(200ms);
    EXPECT_NEAR(views().imgBigCompass->rotation(), 4.71, 1e-9);
    EXPECT_FALSE(views().arcView->isHidden()) << "the mark is kept for the next heading";
}

TEST_F(CompassTabTest, OnlyTheLatestQueuedRotationIsShown)
{
    launch();
    compassInfo.setMagneticHeading(10);
    vc->updatedCompassInfoReceived(&compassInfo);
    compassInfo.setMagneticHeading(90);
    vc->updatedCompassInfoReceived(&compassInfo);
    // Both headings arrive before the loop runs. Were they turned to one after the other, 110 ms
    // would not be enough to reach 4.71, the angle for 90.
    loop.advance(50ms);
    EXPECT_GT(std::abs(views().imgBigCompass->rotation() - 4.71), 0.01);  // still turning
    loop.advance(60ms);
    EXPECT_NEAR(views().imgBigCompass->rotation(), 4.71, 1e-9);
}

TEST_F(CompassTabTest, ArcEndAngleAndDirectionForTheMarkedHeading)
{
    launch();
    // Created after launch(), so lines logged while the screen starts are not held against the
    // headings.
    testsupport::LogCapture log;
    heading(10);
    vc->btnShowArcTap(nullptr);
    EXPECT_TRUE(vc->showArc());
    EXPECT_EQ(vc->startAngle(), 10.0f);
    EXPECT_FALSE(views().arcView->isHidden());
    EXPECT_FALSE(views().viewNumberHeader->isHidden());
    EXPECT_EQ(views().lblStartHeading->text(), "10");
    const auto& runs = views().lblStartHeading->attributedText().runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].attributes.strokeColor, QColor(26, 40, 50));
    EXPECT_EQ(runs[0].attributes.color, QColor(Qt::white));
    // Lengths are scaled by 375 / 320 = 1.171875, which makes this -4.6875 and the arc's line
    // width below 11.71875.
    EXPECT_DOUBLE_EQ(*runs[0].attributes.strokeWidth, -4 * 375.0 / 320);

    struct Case {
        double heading;
        float endAngle;
        bool clockwise;
    };
    // With 10 marked, the moving end stands at 270 - (heading - 10) degrees: 30 gives 250, 350
    // gives -70 and 200 gives 80. The other end stays at 270, which is 4.712 radians. A difference
    // of 20 runs clockwise, those of 190 and 340 the other way.
    for (const Case& c : {Case{30, 250, true}, Case{350, -70, false}, Case{200, 80, false}}) {
        heading(c.heading);
        const auto& circle = views().arcView->circle();
        ASSERT_TRUE(circle);
        EXPECT_NEAR(circle->startRadians, c.endAngle * 3.141592653589793 / 180, 1e-6) << c.heading;
        EXPECT_DOUBLE_EQ(circle->endRadians, 4.71238898038469);
        EXPECT_EQ(circle->clockwise, c.clockwise) << c.heading;
    }
    // Headings come ten times a second: none of them writes a log line.
    EXPECT_TRUE(log.lines().empty());
    const auto& circle = *views().arcView->circle();
    const double radius = views().arcView->bounds().width() / 2;
    EXPECT_NEAR(circle.radius, radius, 1e-4);
    EXPECT_EQ(circle.strokeColor, QColor(Qt::red));
    EXPECT_DOUBLE_EQ(circle.lineWidth, 10 * 375.0 / 320);
    // The last case left the heading at 200, 190 past the mark. The pointer turns to about 2.966
    // and the number to about 9.594; together they make 12.56, two full turns of 6.28, so the
    // number's turn undoes the pointer's.
    EXPECT_NEAR(views().viewNumberHeader->rotation(), 6.28 - (200.0 - 10) / 180 * 3.14, 1e-5);
    EXPECT_NEAR(views().viewNumberHeader->numberRotation(), 6.28 - (10 - 200.0) / 180 * 3.14, 1e-5);
}

TEST_F(CompassTabTest, SecondMarkTapHidesTheArcAndKeepsItsHeading)
{
    launch();
    heading(10);
    vc->btnShowArcTap(nullptr);
    heading(120);
    vc->btnShowArcTap(nullptr);
    EXPECT_FALSE(vc->showArc());
    // The tap that hides the arc also takes the current heading, 120, as the new start in place of
    // 10.
    EXPECT_EQ(vc->startAngle(), 120.0f);
    EXPECT_TRUE(views().arcView->isHidden());
    EXPECT_TRUE(views().viewNumberHeader->isHidden());
}

TEST_F(CompassTabTest, BubbleStaysCentredNearLevelAndStopsAtTheEdges)
{
    launch();
    ASSERT_NE(accelerometer, nullptr);
    EXPECT_EQ(accelerometer->accelerometerUpdateInterval(), 0.3);
    const BubbleLevel* level = vc->level();
    ASSERT_NE(level, nullptr);
    const PointRect field = views().viewAccelerometer->frame();
    const double bubble = views().imgAccelerometer->frame().width;
    EXPECT_FLOAT_EQ(level->cordLength(), static_cast<float>(field.width));
    EXPECT_FLOAT_EQ(level->cordScale(), static_cast<float>(field.width / 20));

    // Each sample starts a 0.3 s move from where the bubble is; a few settle it.
    const auto settle = [&](double ax, double ay) {
        accelerometer->sample = {ax, ay, -1};
        loop.advance(1500ms);
        return views().imgAccelerometer->frame();
    };
    PointRect at = settle(0.02, -0.02);
    EXPECT_NEAR(at.x, level->relativeX(), 0.01);
    EXPECT_NEAR(at.y, level->relativeY(), 0.01);
    // A full g on either axis drives the bubble to the edge. Positive x moves it left and positive
    // y moves it down. The far limit is the field's width less the bubble's, since a frame is
    // placed by its top left corner.
    at = settle(1, -1);
    EXPECT_NEAR(at.x, 0, 0.01);
    EXPECT_NEAR(at.y, 0, 0.01);
    at = settle(-1, 1);
    EXPECT_NEAR(at.x, field.width - bubble, 0.01);
    EXPECT_NEAR(at.y, field.width - bubble, 0.01);
}

TEST_F(CompassTabTest, TheBubbleRestsWhileItsTargetMovesLessThanAPixel)
{
    launch();
    ASSERT_NE(accelerometer, nullptr);
    accelerometer->sample = {0.5, 0.2, -1};
    loop.advance(1500ms);
    const PointRect settled = views().imgAccelerometer->frame();
    // A thousandth of a g moves the target by a fortieth of a point.
    accelerometer->sample = {0.501, 0.2, -1};
    loop.advance(1500ms);
    EXPECT_EQ(views().imgAccelerometer->frame(), settled);
    // The level takes in each sample, 0.501 as 5.01, even though the bubble's frame stays exactly
    // as it was.
    EXPECT_FLOAT_EQ(vc->level()->accelX(), 5.01f);
    // A tenth of a g is a hundred times the step above, so the target moves by about 2.5 points
    // and the bubble has to follow.
    accelerometer->sample = {0.6, 0.2, -1};
    loop.advance(1500ms);
    EXPECT_LT(views().imgAccelerometer->frame().x, settled.x - 1);
}

// Turns that go round the card, as a walk round a lake does, leave the
// compass's turned copies within 12 MB in all at 750x1334 pixels.
TEST_F(CompassTabTest, TurnsRoundTheCardKeepUnderTwelveMegabytesOfTurnedCopies)
{
    services.screen = {375, 667, 2};
    launch();
    views().root->show();
    heading(10);
    vc->btnShowArcTap(nullptr);
    RotatingImageView* card = views().imgBigCompass;
    RotatingImageView* rose = views().compass;
    HeadingMarkerView* marker = views().viewNumberHeader;
    // Forty angles 3 degrees apart, from 0 to 117. Each grab draws the views at once, so each
    // angle adds its copies without waiting for paint events.
    for (int frame = 0; frame < 40; ++frame) {
        const double radians = frame * 3 * std::numbers::pi / 180;
        card->turnThrough(radians);
        rose->turnThrough(radians);
        marker->setRotation(radians);
        views().compassView->grab();
    }
    // Each view must keep something, or the limit would be met by keeping no copies at all.
    EXPECT_GT(card->keptBytes(), 0u);
    EXPECT_GT(rose->keptBytes(), 0u);
    EXPECT_GT(marker->keptBytes(), 0u);
    EXPECT_LE(card->keptBytes() + rose->keptBytes() + marker->keptBytes(), std::size_t(12) << 20);
}

TEST(HeadingMarkerView, TheNumberRidesRoundTheCentreWithThePointer)
{
    HeadingMarkerView marker(1 << 20);
    marker.setFrame({0, 0, 100, 100});
    marker.setNumberFrame({40, 10, 20, 10});
    const struct {
        double radians;
        PointRect number;
    } cases[] = {{0, {40, 10, 20, 10}}, {std::numbers::pi / 2, {75, 45, 20, 10}}, {std::numbers::pi, {40, 80, 20, 10}}};
    for (const auto& c : cases) {
        marker.setRotation(c.radians);
        const PointRect at = marker.numberLabel()->frame();
        EXPECT_NEAR(at.x, c.number.x, 1e-9) << c.radians;
        EXPECT_NEAR(at.y, c.number.y, 1e-9) << c.radians;
        EXPECT_EQ(at.width, c.number.width);
    }
}

TEST_F(MainScreenTest, NoAccelerometerLeavesTheLevelWhereTheLayoutPutIt)
{
    struct Absent : FakeAccelerometer {
        using FakeAccelerometer::FakeAccelerometer;
        bool isAccelerometerAvailable() const override { return false; }
    };
    // Has to be in place before launch(), which then finds no accelerometer to use and creates no
    // level.
    services.accelerometers = [this] { return std::make_unique<Absent>(loop); };
    launch();
    EXPECT_EQ(vc->level(), nullptr);
    const PointRect laidOut = views().imgAccelerometer->frame();
    loop.advance(2s);
    EXPECT_EQ(views().imgAccelerometer->frame(), laidOut);
}

}  // namespace
