/*
 * Drives the main screen with a location status that the test can rewrite at any moment and checks
 * the status strip and the four readouts. The screen asks for the status through a callback, so a
 * changed `status` shows up only once the screen looks again: on its one-second clock or when a
 * location callback arrives. Readouts need both a record and a status that reports a fix;
 * otherwise they hold dashes. `launch()` comes first in each test body, after whatever setup the
 * first drawing depends on.
 */
#include "MainScreenFixture.h"

namespace {

using namespace std::chrono_literals;
using State = platform::LocationStatus::State;

const QString kDash = QString::fromUtf8("\u2014");

class SourceStatusTest : public MainScreenTest {
protected:
    SourceStatusTest()
    {
        // Captures `this` rather than a copy of the status, so later writes to `status` reach the
        // running screen.
        services.locationStatus = [this] { return status; };
    }

    // Delivers one position record and then its accuracy, as two separate callbacks. The defaults
    // give 5 × 3.6 = 18.0 km/h, and an accuracy of 65 that reads as 6.5 on screen.
    void fix(double speed = 5, double course = 90)
    {
        info.setSpeed(speed);
        info.setCourse(course);
        info.setLatitude(47.1);
        info.setLongitude(8.2);
        info.setAltitude(100);
        vc->updatedLocationInfoReceived(&info);
        vc->updateAccuracyInfoReceived(65);
    }
    std::vector<QString> readouts() const
    {
        return {views().lblSpeed->text(), views().lblAltitude->text(), views().lblGPSCours->text(),
                views().lblAccuracy->text()};
    }
    static std::vector<QString> dashes() { return {kDash, kDash, kDash, kDash}; }

    platform::LocationStatus status{"gpsd localhost:2947", State::Searching, false};
    LocationInfo info;
};

TEST_F(SourceStatusTest, LineNamesTheSourceAndItsStateAndOnlyAStandInIsMarked)
{
    // The status is spelt out field by field: GCC 12 at -O3 takes a nested
    // aggregate with a string for uninitialised when the table is destroyed.
    struct Case {
        std::string source;
        State state;
        bool standIn;
        QString line;
    };
    // The name is put in capitals, and "none" replaces the whole line, state included. The last
    // name is 210 characters long: it is cut to "GPSD " plus 34 letters and an ellipsis, 40 in
    // all, while the state after it stays whole.
    const Case cases[] = {
        {"demo", State::Fix, true, QString::fromUtf8("DEMO \u00B7 FIX")},
        {"gpsd localhost:2947", State::Fix, false, QString::fromUtf8("GPSD LOCALHOST:2947 \u00B7 FIX")},
        {"gpsd [::1]:2947", State::Searching, false, QString::fromUtf8("GPSD [::1]:2947 \u00B7 SEARCHING")},
        {"gpsd gps.local:2947", State::Lost, false, QString::fromUtf8("GPSD GPS.LOCAL:2947 \u00B7 FIX LOST")},
        {"none", State::Searching, false, "NO LOCATION SOURCE"},
        {"gpsd " + std::string(200, 'h') + ":2947", State::Fix, false,
         "GPSD " + QString(34, 'H') + QString::fromUtf8("\u2026 \u00B7 FIX")},
    };
    launch();
    for (const Case& c : cases) {
        status = platform::LocationStatus{c.source, c.state, c.standIn};
        loop.advance(1s);
        EXPECT_FALSE(views().viewSourceStatus->isHidden());
        EXPECT_EQ(views().lblSourceStatus->text().toStdString(), c.line.toStdString());
        EXPECT_EQ(!views().lblDemo->isHidden(), c.standIn) << c.line.toStdString();
    }
}

// The default chooser starts on the stand-in and takes the daemon once it
// answers; the screen follows on its clock and on its location callbacks.
TEST_F(SourceStatusTest, FollowsTheSourceAsItChangesAtRunTime)
{
    status = {"demo", State::Fix, true};
    launch();
    EXPECT_FALSE(views().lblDemo->isHidden());

    status = {"gpsd localhost:2947", State::Fix, false};
    // Pins the clock's period from both sides: the old mark still stands at 999 ms and is gone at
    // 1000 ms.
    loop.advance(999ms);
    EXPECT_FALSE(views().lblDemo->isHidden());
    loop.advance(1ms);
    EXPECT_TRUE(views().lblDemo->isHidden());

    status = {"demo", State::Fix, true};
    // No time passes here, so it is the location callbacks that make the screen read the status
    // again.
    fix();
    EXPECT_FALSE(views().lblDemo->isHidden());
    EXPECT_EQ(views().lblSourceStatus->text(), QString::fromUtf8("DEMO \u00B7 FIX"));
}

TEST_F(SourceStatusTest, NoFixShowsDashesNotZeros)
{
    launch();
    EXPECT_EQ(readouts(), dashes());
    // Neither the unit switch nor the refresh button draws zeros again.
    vc->btnImperialTap(views().btnImperial);
    EXPECT_EQ(readouts(), dashes());
    vc->btnRefreshTap(views().btnRefreshPosition);
    EXPECT_EQ(readouts(), dashes());
    // A record that comes before the source owns to a fix is not shown.
    fix();
    EXPECT_EQ(readouts(), dashes());

    // No second record is sent: the one held back above is drawn on the next tick. The earlier
    // unit tap still holds, hence km/h and metres.
    status.state = State::Fix;
    loop.advance(1s);
    EXPECT_EQ(views().lblSpeed->text(), "18.0");
    EXPECT_EQ(views().lblAltitude->text(), "100");
    EXPECT_EQ(views().lblGPSCours->text(), QString::fromUtf8(" 90 \u030A"));
    EXPECT_EQ(views().lblAccuracy->text(), "+/- 6.5 METER");

    status.state = State::Lost;
    // The failure callback brings the dashes back at once, without waiting for a tick, although a
    // record has been shown.
    vc->updatedLocationInfoFailed();
    EXPECT_EQ(readouts(), dashes());
}

TEST_F(SourceStatusTest, BeforeAnyRecordAFixLeavesTheDashesToTheFirstFix)
{
    launch();
    status.state = State::Fix;
    loop.advance(1s);
    // A status of `Fix` alone has no values to draw, so the dashes must not turn into zeros.
    EXPECT_EQ(readouts(), dashes());
    fix(1, 10);
    EXPECT_EQ(views().lblGPSCours->text(), QString::fromUtf8(" 10 \u030A"));
    EXPECT_NE(views().lblSpeed->text(), kDash);
}

// Built on the plain fixture, which sets no status callback in this file. The strip then stays
// hidden and a speed without any record reads "0.0" instead of a dash.
TEST_F(MainScreenTest, WithoutALocationStatusNoLineAndTheReadoutsAsTheyAre)
{
    launch();
    loop.advance(2s);
    EXPECT_TRUE(views().viewSourceStatus->isHidden());
    EXPECT_EQ(views().lblSpeed->text(), "0.0");
}

class SourceStatusLayoutTest : public SourceStatusTest, public ::testing::WithParamInterface<platform::Screen> {};

// The strip sits above the tabs, over none of their views.
TEST_P(SourceStatusLayoutTest, StripLiesAboveTheMainViewAcrossTheScreen)
{
    // Has to be set before `launch()`, since the layout under test is made for this screen.
    services.screen = GetParam();
    launch();
    const PointRect strip = views().viewSourceStatus->frame();
    EXPECT_EQ(views().viewSourceStatus->parentWidget(), views().root);
    EXPECT_LE(strip.y + strip.height, views().viewMain->frame().y);
    EXPECT_DOUBLE_EQ(strip.width, services.screen.widthPoints);
    const PointRect demo = views().lblDemo->frame();
    EXPECT_LE(views().lblSourceStatus->frame().x + views().lblSourceStatus->frame().width, demo.x);
    EXPECT_LE(demo.x + demo.width, strip.width);
}

INSTANTIATE_TEST_SUITE_P(Screens, SourceStatusLayoutTest,
                         ::testing::Values(platform::Screen{320, 568, 2}, platform::Screen{375, 667, 2},
                                           platform::Screen{375, 812, 3}, platform::Screen{768, 1024, 2}));

}  // namespace
