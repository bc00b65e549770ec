/*
 * Checks how the main screen guides to a chosen place: the mark and cone on the compass card, the
 * text with distance and bearing, and the target handed to the track layer for the maps. The
 * fixture launches the screen with a compass status of its own and metric units. A test then
 * supplies a fix, a heading and a target in the order it wants to try, since each of these may
 * come first or be absent. Bearings are expected in the north the card uses, true or magnetic.
 */
#include "MainScreenFixture.h"
#include "ui/logic/CompassGeometry.h"

#include <numbers>

namespace {

using namespace std::chrono_literals;

constexpr double kLatitude = 47;
constexpr double kLongitude = 8;

// Only the name and the point are filled in. Tests that need just a coordinate pass an empty name
// and take the point.
Waypoint place(const char* name, double latitude, double longitude)
{
    Waypoint waypoint;
    waypoint.name = name;
    waypoint.point.latitude = latitude;
    waypoint.point.longitude = longitude;
    return waypoint;
}

// A hut 1247 m from the fix, its bearing 89.994° from true north
// (GeographicLib's GeodSolve); the declination is 3° east.
class GoToTest : public MainScreenTest {
protected:
    void SetUp() override
    {
        MainScreenTest::SetUp();
        // Set before launch() so that the screen uses this status; the tests change its spread
        // later on.
        services.compass = &compassStatus;
        launch();
        chooseMetric(true);
    }
    void fix(double latitude = kLatitude, double longitude = kLongitude)
    {
        location.setLatitude(latitude);
        location.setLongitude(longitude);
        location.setHorizontalAccuracy(5);
        location.setSpeed(0);
        vc->updatedLocationInfoReceived(&location);
        loop.advance(200ms);
    }
    void heading(double magnetic)
    {
        compassInfo.setMagneticHeading(magnetic);
        compassInfo.setTrueHeading(magnetic + 3);
        vc->updatedCompassInfoReceived(&compassInfo);
        loop.advance(200ms);
    }
    // The button toggles, so it is tapped only when the state differs. The wait lets the card
    // finish its turn of 3 degrees between the two norths.
    void chooseTrueNorth(bool trueNorth)
    {
        if (vc->isTrueNorth() != trueNorth)
            vc->btnMagneticTap(views().btnMagnetic);
        loop.advance(200ms);
    }
    // A toggle as well; it turns nothing, so there is no wait.
    void chooseMetric(bool metric)
    {
        if (vc->isKmhUnit() != metric)
            vc->btnImperialTap(views().btnImperial);
    }
    QString goToText() const { return views().lblGoTo->text(); }

    platform::CompassStatus compassStatus;
    LocationInfo location;
    CompassInfo compassInfo;
    const Waypoint hut = place("Hut", 47, 8.0164);
};

TEST_F(GoToTest, TheMarkStandsAtTheBearingOnATrueOrAMagneticCard)
{
    fix();
    heading(30);
    vc->goToPresenter().goTo(hut);
    loop.advance(200ms);
    const double bearing = 89.994;
    struct Case {
        bool trueNorth;
        double heading;
        double onCard;
    };
    // Heading and bearing both drop by 3 from the true card to the magnetic one, 33 to 30 and
    // 89.994 to 86.994, so the mark stays 56.994 degrees from the heading.
    for (const Case& c : {Case{true, 33, bearing}, Case{false, 30, bearing - 3}}) {
        chooseTrueNorth(c.trueNorth);
        ASSERT_FALSE(views().viewGoToMark->isHidden());
        EXPECT_NEAR(views().viewGoToMark->rotation(),
                    CompassGeometry::markerRotation(static_cast<float>(c.heading), static_cast<float>(c.onCard)), 1e-5)
            << c.trueNorth;
    }
    // The mark turns with the card.
    heading(100);
    EXPECT_NEAR(views().viewGoToMark->rotation(), CompassGeometry::markerRotation(100, bearing - 3), 1e-5);
}

TEST_F(GoToTest, TheTextGivesDistanceAndBearingInTheUnitsAndNorthOfTheCard)
{
    fix();
    heading(30);
    vc->goToPresenter().goTo(hut);
    EXPECT_FALSE(views().lblGoToCaption->isHidden());
    chooseTrueNorth(true);
    // 1247 m is shown as 1.2 km, or 0.8 miles, and 89.994 is rounded to 90. On the magnetic card
    // it is 86.994, shown as 87.
    EXPECT_EQ(goToText(), QString::fromUtf8("1.2 km 90\u00B0"));
    chooseTrueNorth(false);
    EXPECT_EQ(goToText(), QString::fromUtf8("1.2 km 87\u00B0"));
    chooseMetric(false);
    EXPECT_EQ(goToText(), QString::fromUtf8("0.8 miles 87\u00B0"));
    // Near by, in feet, with the fix.
    fix(47, 8.0161);
    EXPECT_EQ(goToText(), QString::fromUtf8("75 feet 87\u00B0"));
}

TEST_F(GoToTest, WithoutAFixADashWithoutAHeadingNoMarkAndOnAMagneticCardNoBearing)
{
    // A target may be chosen before there is a fix: the text is shown at once with a dash, and the
    // distance follows when the fix comes.
    vc->goToPresenter().goTo(hut);
    EXPECT_FALSE(views().lblGoTo->isHidden());
    EXPECT_EQ(goToText(), QString::fromUtf8("\u2014"));
    EXPECT_TRUE(views().viewGoToMark->isHidden());
    fix();
    chooseTrueNorth(false);
    // The bearing from a fix counts from true north. Turning it into a magnetic one takes the
    // declination, and without a heading there is none to take it from.
    EXPECT_EQ(goToText(), QString::fromUtf8("1.2 km"));
    chooseTrueNorth(true);
    EXPECT_EQ(goToText(), QString::fromUtf8("1.2 km 90\u00B0"));
    EXPECT_TRUE(views().viewGoToMark->isHidden());
}

TEST_F(GoToTest, TheConeSpansTheHeadingsSpreadEitherSideOfTheMark)
{
    fix();
    compassStatus.headingSpread = 4;
    heading(30);
    vc->goToPresenter().goTo(hut);
    loop.advance(200ms);
    const std::optional<BearingConeView::Cone> cone = views().viewGoToCone->cone();
    ASSERT_TRUE(cone);
    EXPECT_NEAR(cone->halfWidth, 4 * std::numbers::pi / 180, 1e-12);
    EXPECT_DOUBLE_EQ(cone->rotation, views().viewGoToMark->rotation());
    // The new spread takes effect with the next heading, so each change here is followed by one.
    compassStatus.headingSpread = 25;
    heading(31);
    EXPECT_NEAR(views().viewGoToCone->cone()->halfWidth, 25 * std::numbers::pi / 180, 1e-12);
    // The compass cannot tell: no cone, the mark stays.
    compassStatus.headingSpread.reset();
    heading(32);
    EXPECT_FALSE(views().viewGoToCone->cone());
    EXPECT_TRUE(views().viewGoToCone->isHidden());
    EXPECT_FALSE(views().viewGoToMark->isHidden());
}

TEST_F(GoToTest, BackToStartGoesToTheRecordedTracksFirstPointAndTheMapsDrawTheWay)
{
    EXPECT_FALSE(vc->goToPresenter().goBackToStart());
    EXPECT_FALSE(vc->goToPresenter().place());
    Track recorded;
    // The track starts at the hut, so going back to its start must give the hut's distance and
    // bearing.
    recorded.segments = {{hut.point, place("", 47.001, 8.01).point}, {place("", 47.002, 8.02).point}};
    vc->trackLayer().followRecordedTrack(recorded);
    fix();
    chooseTrueNorth(true);
    ASSERT_TRUE(vc->goToPresenter().goBackToStart());
    EXPECT_EQ(vc->trackLayer().goTo(), (MapCoordinate{47, 8.0164}));
    EXPECT_EQ(goToText(), QString::fromUtf8("1.2 km 90\u00B0"));
    // A track of the list: its own start.
    Track listed;
    // The first segment is empty, so the start is the first point of the next one. A track without
    // any points is refused below.
    listed.segments = {{}, {place("", 47.01, 8).point}};
    ASSERT_TRUE(vc->goToPresenter().goToStartOf(listed));
    EXPECT_EQ(vc->trackLayer().goTo(), (MapCoordinate{47.01, 8}));
    EXPECT_FALSE(vc->goToPresenter().goToStartOf(Track{}));
    vc->goToPresenter().stopGoingTo();
    EXPECT_FALSE(vc->trackLayer().goTo());
    EXPECT_TRUE(views().lblGoTo->isHidden());
    EXPECT_TRUE(views().viewGoToMark->isHidden());
}

}  // namespace
