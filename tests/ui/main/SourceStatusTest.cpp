/*
 * Checks the line at the top of the main screen that names the location source, the compass and
 * the camera, along with the demo mark and the four read-outs. The fixture hands the screen a
 * function that returns its `status` member, so a test sets up the screen's services, launches,
 * changes `status`, and then lets the loop's clock run or sends a location callback before it
 * reads the labels. Later tests measure the strip on several screen sizes and cover coarse fixes
 * and reasons given by the source.
 */
#include "MainScreenFixture.h"
#include "ui/kit/FontResolver.h"

#include <QFontMetricsF>
#include <QStringList>

namespace {

using namespace std::chrono_literals;
using State = platform::LocationStatus::State;

const QString kDash = QString::fromUtf8("\u2014");

class SourceStatusTest : public MainScreenTest {
protected:
    SourceStatusTest()
    {
        // Reads the member at each call and returns a copy, so a test that assigns `status` after
        // launch changes what the screen sees the next time it asks, with no relaunch.
        services.locationStatus = [this] { return status; };
    }

    // Sends a record and its accuracy through the controller's two callbacks without touching
    // `status`. Whether the numbers appear therefore depends on the state the test has set
    // beforehand.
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
    // Compared with `readouts()` as a whole, so a single label that still shows a number fails the
    // check.
    static std::vector<QString> dashes() { return {kDash, kDash, kDash, kDash}; }

    platform::LocationStatus status{"gpsd localhost:2947", State::Searching, false};
    LocationInfo info;
};

const QString kGap = QString::fromUtf8(" \u00B7 ");

// Both rows live in one label, split by the Unicode line separator. The separator stays when
// `rest` is empty, so a line without compass and camera is expected to end in it.
QString lines(const QString& position, const QString& rest) { return position + QChar::LineSeparator + rest; }

TEST_F(SourceStatusTest, LinesNameEachSourceAndAStandInIsMarked)
{
    // The screen is given the address of this object, so the fields rewritten in the loop below
    // reach it without assigning `services.compass` again.
    platform::CompassStatus compass;
    services.compass = &compass;
    services.cameraName = "/dev/video0";
    // The status is spelt out field by field: GCC 12 at -O3 takes a nested
    // aggregate with a string for uninitialised when the table is destroyed.
    struct Case {
        std::string source;
        State state;
        bool standIn;
        std::string heading;
        bool headingStandIn;
        QString line;
        bool marked;
    };
    const Case cases[] = {
        {"gpsd localhost:2947", State::Fix, false, "magnetometer", false,
         lines("gpsd localhost:2947" + kGap + "fix", "magnetometer" + kGap + "/dev/video0"), false},
        {"gpsd [::1]:2947", State::Searching, false, "sensor proxy", false,
         lines("gpsd [::1]:2947" + kGap + "searching", "sensor proxy" + kGap + "/dev/video0"), false},
        {"gpsd gps.local:2947", State::Lost, false, "gpsd compass", false,
         lines("gpsd gps.local:2947" + kGap + "fix lost", "gpsd compass" + kGap + "/dev/video0"), false},
        {"gpsd localhost:2947", State::Fix, false, "", false,
         lines("gpsd localhost:2947" + kGap + "fix", "no compass" + kGap + "/dev/video0"), false},
        {"demo", State::Fix, true, "", false, lines("demo" + kGap + "fix", "no compass" + kGap + "/dev/video0"), true},
        {"gpsd localhost:2947", State::Fix, false, "demo compass", true,
         lines("gpsd localhost:2947" + kGap + "fix", "demo compass" + kGap + "/dev/video0"), true},
        {"none", State::Searching, false, "", false, lines("no location source", "no compass" + kGap + "/dev/video0"),
         false},
    };
    launch();
    for (const Case& c : cases) {
        status = platform::LocationStatus{c.source, c.state, c.standIn};
        compass.source = c.heading;
        compass.standIn = c.headingStandIn;
        // One second is the screen's polling step; without it the labels would still show the
        // previous case.
        loop.advance(1s);
        EXPECT_FALSE(views().viewSourceStatus->isHidden());
        EXPECT_EQ(views().lblSourceStatus->text().toStdString(), c.line.toStdString());
        EXPECT_EQ(!views().lblDemo->isHidden(), c.marked) << c.line.toStdString();
    }
}

TEST_F(SourceStatusTest, ALineWithoutACompassStatusOrCameraNameLeavesThemOut)
{
    // No compass status is set at all here, which differs from a status with an empty name: the
    // second row stays empty instead of saying "no compass".
    launch();
    EXPECT_EQ(views().lblSourceStatus->text(), lines("gpsd localhost:2947" + kGap + "searching", ""));
    // Set after launch on purpose: the camera's name is read again on the next tick, not only once
    // at the start.
    services.cameraName = "night scene";
    loop.advance(1s);
    EXPECT_EQ(views().lblSourceStatus->text(), lines("gpsd localhost:2947" + kGap + "searching", "night scene"));
}

// Names come from the command line, the services file and the devices: a
// long one is cut short, and the state and the heading's name stay whole.
TEST_F(SourceStatusTest, LongNamesAreShortenedToTheLabelOnTheSmallestScreen)
{
    platform::CompassStatus compass;
    compass.source = "magnetometer";
    services.compass = &compass;
    // Both names are far too wide for a 320 point screen, so each row has to be cut.
    services.cameraName = "movie " + std::string(120, 'm') + ".mp4";
    services.screen = {320, 568, 2};
    status = {"gpsd " + std::string(200, 'h') + ":2947", State::Lost, false};
    launch();
    const PointLabel& label = *views().lblSourceStatus;
    const QStringList shown = label.text().split(QChar::LineSeparator);
    // Stops the test here if the separator is gone, since the checks below index both rows.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("gpsd hhh")) << shown[0].toStdString();
    // The ellipsis comes before the gap, which shows that the source's name gives way and "fix
    // lost" does not. In the second row it comes at the very end, because there the camera's name
    // is the part that is cut.
    EXPECT_TRUE(shown[0].endsWith(QString::fromUtf8("\u2026") + kGap + "fix lost")) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith("magnetometer" + kGap + "movie mmm")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].endsWith(QString::fromUtf8("\u2026"))) << shown[1].toStdString();
    // Uses the label's own resolved font and the label as paint device, so the measured widths can
    // be compared with its frame.
    const QFontMetricsF metrics(FontResolver::resolve(label.viewFont(), label), &label);
    for (const QString& line : shown)
        EXPECT_LE(metrics.horizontalAdvance(line), label.frame().width) << line.toStdString();
}

// The default chooser starts on the stand-in and takes the daemon once it
// answers; the screen follows on its clock and on its location callbacks.
TEST_F(SourceStatusTest, FollowsTheSourceAsItChangesAtRunTime)
{
    status = {"demo", State::Fix, true};
    launch();
    EXPECT_FALSE(views().lblDemo->isHidden());

    status = {"gpsd localhost:2947", State::Fix, false};
    // Stopping one millisecond short and then adding it pins the refresh to exactly one second
    // after launch.
    loop.advance(999ms);
    EXPECT_FALSE(views().lblDemo->isHidden());
    loop.advance(1ms);
    EXPECT_TRUE(views().lblDemo->isHidden());

    // No time passes after this change, so the mark can only return through the callbacks sent by
    // `fix()`.
    status = {"demo", State::Fix, true};
    fix();
    EXPECT_FALSE(views().lblDemo->isHidden());
    EXPECT_EQ(views().lblSourceStatus->text(), lines("demo" + kGap + "fix", ""));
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

    // No new record is sent: the one that arrived while searching was kept, and the next tick
    // shows it once the state is a fix.
    status.state = State::Fix;
    loop.advance(1s);
    // The unit button tapped above left the screen metric, so a speed of 5 reads 5 x 3.6 = 18.0.
    EXPECT_EQ(views().lblSpeed->text(), "18.0");
    EXPECT_EQ(views().lblAltitude->text(), "100");
    EXPECT_EQ(views().lblGPSCours->text(), QString::fromUtf8(" 90 \u030A"));
    EXPECT_EQ(views().lblAccuracy->text(), "+/- 6.5 METER");

    status.state = State::Lost;
    // The clock stands still here, so the failure callback alone has to bring the dashes back.
    vc->updatedLocationInfoFailed();
    EXPECT_EQ(readouts(), dashes());
}

TEST_F(SourceStatusTest, BeforeAnyRecordAFixLeavesTheDashesToTheFirstFix)
{
    launch();
    status.state = State::Fix;
    loop.advance(1s);
    // A state of fix with no record behind it has no values to draw, so the dashes stay until
    // `fix()` delivers some.
    EXPECT_EQ(readouts(), dashes());
    fix(1, 10);
    EXPECT_EQ(views().lblGPSCours->text(), QString::fromUtf8(" 10 \u030A"));
    EXPECT_NE(views().lblSpeed->text(), kDash);
}

// Runs on the base fixture, where no status function is installed by this test. The strip then
// stays hidden even after two ticks, and the speed starts at "0.0" instead of a dash.
TEST_F(MainScreenTest, WithoutALocationStatusNoLineAndTheReadoutsAsTheyAre)
{
    launch();
    loop.advance(2s);
    EXPECT_TRUE(views().viewSourceStatus->isHidden());
    EXPECT_EQ(views().lblSpeed->text(), "0.0");
}

class SourceStatusLayoutTest : public SourceStatusTest, public ::testing::WithParamInterface<platform::Screen> {};

// The strip sits above the tabs, over none of their views but where the
// network switch's tap area reaches down.
TEST_P(SourceStatusLayoutTest, StripLiesAboveTheMainViewAcrossTheScreen)
{
    services.screen = GetParam();
    launch();
    const PointRect strip = views().viewSourceStatus->frame();
    EXPECT_EQ(views().viewSourceStatus->parentWidget(), views().root);
    // The network button's area is taken out first because it may reach below the strip.
    const QRegion bar = views().viewSourceStatus->mask() - views().btnNetwork->geometry();
    // `QRect::bottom()` is the last row inside the rectangle, so a region 30 high from 0 gives 29;
    // adding 1 yields the edge that may touch the main view's top.
    EXPECT_LE(bar.boundingRect().bottom() + 1, views().viewMain->geometry().top());
    EXPECT_DOUBLE_EQ(strip.width, services.screen.widthPoints);
    const PointLabel& label = *views().lblSourceStatus;
    // The label holds two rows, so two line spacings of its resolved font must fit its height.
    EXPECT_LE(2 * QFontMetricsF(FontResolver::resolve(label.viewFont(), label), &label).lineSpacing(),
              label.frame().height);
    EXPECT_LE(label.frame().y + label.frame().height, strip.height);
    const PointRect demo = views().lblDemo->frame();
    EXPECT_LE(views().lblSourceStatus->frame().x + views().lblSourceStatus->frame().width, demo.x);
    EXPECT_LE(demo.x + demo.width, strip.width);
}

INSTANTIATE_TEST_SUITE_P(Screens, SourceStatusLayoutTest,
                         ::testing::Values(platform::Screen{320, 568, 2}, platform::Screen{375, 667, 2},
                                           platform::Screen{375, 812, 3}, platform::Screen{768, 1024, 2}));

}  // namespace

// The line never shows neither a position nor why there is none: fixes too
// coarse to be one say how coarse, and a source's reason takes the state's
// place. Without a fix the read-outs are dashes.
TEST_F(SourceStatusTest, ACoarseFixOrAReasonIsSaidInPlaceOfTheState)
{
    struct Case {
        State state;
        bool standIn;
        double accuracy;
        std::string reason;
        QString line;
        bool dashed;
    };
    // The accuracy is rounded to whole metres, so 119.6 reads "120 m". A reason follows the source
    // after a colon and replaces the state even when there is a fix, as in the demo row. That row
    // is also the only one with numbers in the read-outs, since its state alone is `Fix`.
    const Case cases[] = {
        {State::Coarse, false, 119.6, "", "GeoClue: position too coarse, 120 m", true},
        {State::Coarse, false, 2000, "", "GeoClue: position too coarse, 2000 m", true},
        {State::Lost, false, -1, "access denied", "GeoClue: access denied", true},
        {State::Fix, true, -1, "GeoClue access denied", "demo: GeoClue access denied", false},
        {State::Searching, false, -1, "", "GeoClue" + kGap + "searching", true},
    };
    services.screen = {320, 568, 2};
    launch();
    const PointLabel& label = *views().lblSourceStatus;
    const QFontMetricsF metrics(FontResolver::resolve(label.viewFont(), label), &label);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        status = platform::LocationStatus{c.standIn ? "demo" : "GeoClue", c.state, c.standIn, c.accuracy, c.reason};
        // A record is sent in every case, so dashes come from the state and not from missing data.
        fix();
        loop.advance(1s);
        EXPECT_EQ(label.text(), lines(c.line, ""));
        EXPECT_LE(metrics.horizontalAdvance(c.line), label.frame().width) << "whole on the smallest screen";
        EXPECT_EQ(readouts() == dashes(), c.dashed);
        EXPECT_EQ(!views().lblDemo->isHidden(), c.standIn);
    }
}
