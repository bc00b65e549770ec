/*
 * Feeds location records, map moves, geocoder answers and a weather answer to the main screen and
 * checks the labels, the address panel and the refresh buttons. Labels change during the call that
 * feeds them, while address lookups, slides and spins need the loop to be advanced. Tests that
 * count lookups or read coordinates first let the launch's own lookups run out. Expected distances
 * are worked out from the map's region or edges, so they follow the view's real size.
 */
#include "MainScreenFixture.h"
#include "platform/geodesy/GroundDistance.h"
#include "ui/logic/ReadoutTexts.h"

#include <thread>

namespace {

using namespace std::chrono_literals;

class ReadoutsTest : public MainScreenTest {
protected:
    // The defaults make a usable record, so a test names only the values it is about.
    void fix(double speed, double course = 90, double latitude = 47.1, double longitude = 8.2)
    {
        info.setSpeed(speed);
        info.setCourse(course);
        info.setLatitude(latitude);
        info.setLongitude(longitude);
        info.setAltitude(100);
        vc->updatedLocationInfoReceived(&info);
    }
    void metric()
    {
        // The button switches back and forth, so tapping it when the unit is already km/h would
        // bring the imperial units back.
        if (!vc->isKmhUnit())
            vc->btnImperialTap(views().btnImperial);
    }
    // Lets the load's own lookups run out, so a test starts with the geocoder idle.
    void settleGeocoding()
    {
        // Counts by index and reads the size anew each time, because answering and advancing can
        // append further lookups while the loop runs.
        for (std::size_t index = 0; index < geocodes.sent.size(); ++index) {
            if (geocodes.sent[index].completion) {
                geocodes.answer(index, {"Earlier"});
                // An empty completion marks the lookup as answered, so it is not answered a second
                // time.
                geocodes.sent[index].completion = nullptr;
                loop.advance(1500ms);
            }
        }
        loop.advance(2s);
    }

    // The hub holds this record's address after a fix, so it is a member; a local in fix() would
    // leave that pointer dangling.
    LocationInfo info;
};

TEST_F(ReadoutsTest, SpeedClimbsThroughTwoOnItsFirstSample)
{
    launch();
    metric();
    fix(5);
    // The first sample shows 2.0 and the second the real speed: 5 m/s * 3.6 = 18 km/h.
    EXPECT_EQ(views().lblSpeed->text(), "2.0");
    fix(5);
    EXPECT_EQ(views().lblSpeed->text(), "18.0");
    EXPECT_EQ(views().lblSpeedValue->text(), "KM/H");
    EXPECT_EQ(views().lblAltitude->text(), "100");
    EXPECT_EQ(views().lblAltitudeValue->text(), "METER");
    EXPECT_EQ(hub->lInfo(), &info);
}

TEST_F(ReadoutsTest, CourseAndAnUnusableFix)
{
    launch();
    fix(1, 99.6);
    EXPECT_EQ(views().lblGPSCours->text(), QString::fromUtf8(" 100 \u030A"));
    const QString speed = views().lblSpeed->text();
    for (const auto& [speedValue, latitude, longitude] :
         {std::tuple{-1.0, 47.1, 8.2}, std::tuple{3.0, -1.0, 8.2}, std::tuple{3.0, 47.1, -1.0}}) {
        // The course is 10 here, so a record wrongly taken over would change the label from 100,
        // the rounded 99.6.
        fix(speedValue, 10, latitude, longitude);
        EXPECT_EQ(views().lblGPSCours->text(), QString::fromUtf8(" 100 \u030A"));
        EXPECT_EQ(views().lblSpeed->text(), speed);
    }
    vc->updatedLocationInfoFailed();
    EXPECT_EQ(views().lblSpeed->text(), "0.0");
    // The unit switch redraws from the stored record, which is unusable: no speed.
    vc->btnImperialTap(views().btnImperial);
    EXPECT_EQ(views().lblSpeed->text(), "0.0");
}

TEST_F(ReadoutsTest, AccuracyIsATenthInTheUnitSystemWithTheNumberInBold)
{
    launch();
    vc->updateAccuracyInfoReceived(65);
    // A tenth of 65 m is 6.5 m, and 6.5 * 3.28084 gives 21.3 feet.
    EXPECT_EQ(views().lblAccuracy->text(), "+/- 21.3 FEET");
    metric();
    // The raw value is kept, so switching units works from 65 again and not from a rounded text.
    EXPECT_EQ(vc->prevAccuracy(), 65);
    const AttributedText& shown = views().lblAccuracy->attributedText();
    EXPECT_EQ(shown.text(), "+/- 6.5 METER");
    ASSERT_EQ(shown.runs().size(), 1u);
    EXPECT_EQ(shown.runs()[0].start, 0);
    // The bold run covers "+/- 6.5", which is 7 characters, and leaves out the unit.
    EXPECT_EQ(shown.runs()[0].length, 7);
    EXPECT_EQ(shown.runs()[0].attributes.font, (ViewFont{"Arial-BoldMT", 13 * 375.0 / 320}));
}

TEST_F(ReadoutsTest, DistanceIsAFifthOfTheWidthOfTheMapInFront)
{
    launch();
    // Along the equator a degree of longitude is 111319.49 m: 7.5 km across the map.
    views().map->setRegion({{0, 10}, {0.00001, 7500 / 111319.490793}}, false);
    metric();
    EXPECT_EQ(views().lblDistance->text(), "1.5 km");
    vc->btnImperialTap(views().btnImperial);
    // A fifth of 7500 m is 1500 m, shown as 1.5 km; 1500 * 3.28084 gives 4921 feet.
    EXPECT_EQ(views().lblDistance->text(), "4921 feet");

    // The Google-style map in front is measured: at zoom 3 a fifth of it is
    // hundreds of miles, whatever the hidden map shows.
    vc->btnChangeMapType(views().btnGoogleMap);
    views().googleMap->animateToZoom(3);
    EXPECT_TRUE(views().lblDistance->text().endsWith(" miles")) << views().lblDistance->text().toStdString();
    vc->btnChangeMapType(views().btnIosMap);
    EXPECT_EQ(views().lblDistance->text(), "4921 feet");
}

// The first zoom moves the Google-style map before the platform map: the
// scale read after it is that of the map in front, whichever it is.
TEST_F(ReadoutsTest, TheScaleAfterTheFirstZoomIsAFifthOfTheMapInFront)
{
    for (const bool google : {false, true}) {
        sources.clear();  // the last launch's are gone
        relaunch();
        vc->btnChangeMapType(google ? views().btnGoogleMap : views().btnIosMap);
        metric();
        for (platform::ScriptedLocationSource* source : sources)
            source->deliverFix({.latitude = 47.37, .longitude = 8.54, .horizontalAccuracy = 5});
        const QString before = views().lblDistance->text();
        loop.advance(1500ms);
        const TileMapView& front = google ? static_cast<const TileMapView&>(*views().googleMap) : *views().map;
        const PointRect frame = front.frame();
        // The two ends of the line across the middle of the map. The expected scale is measured
        // here from the map itself, so it holds for any view size.
        const MapCoordinate west = front.mercator().coordinateForPoint({0, frame.height / 2});
        const MapCoordinate east = front.mercator().coordinateForPoint({frame.width, frame.height / 2});
        const double fifth = platform::groundDistance(west.latitude, west.longitude, east.latitude, east.longitude) / 5;
        // A fifth below 20 m shows that the map really has zoomed in, so the label is not compared
        // with the scale from before.
        EXPECT_LT(fifth, 20) << google;
        EXPECT_NE(views().lblDistance->text(), before) << google;
        EXPECT_EQ(views().lblDistance->text().toStdString(), ReadoutTexts::distanceText(fifth, true)) << google;
    }
}

TEST_F(ReadoutsTest, CoordinatesOfTheMapCentreInThreeNotations)
{
    launch();
    settleGeocoding();
    views().map->setCenterCoordinate({2.75, -2.25}, false);
    EXPECT_EQ(views().lblLat2->text(), QString::fromUtf8("2.750000\u00B0"));
    EXPECT_EQ(views().lblLng2->text(), QString::fromUtf8("-2.250000\u00B0"));
    // 0.75 of a degree is 45 minutes, with no seconds left over for the third notation.
    EXPECT_EQ(views().lblLat1->text(), QString::fromUtf8("2\u00B045'"));
    EXPECT_EQ(views().lblLat3->text(), QString::fromUtf8("2 \u030A45'0'' N"));
    EXPECT_EQ(vc->getCenterCordinate(), (MapCoordinate{2.75, -2.25}));
}

TEST_F(ReadoutsTest, ThreeCentreChangesDuringARequestGiveOneFurtherRequest)
{
    launch();
    settleGeocoding();
    const std::size_t before = geocodes.sent.size();
    views().map->setCenterCoordinate({10, 20}, false);
    // With the geocoder idle, the first change sends its request at once, and its index is the old
    // size of the list.
    ASSERT_EQ(geocodes.sent.size(), before + 1);
    views().map->setCenterCoordinate({11, 21}, false);
    views().map->setCenterCoordinate({12, 22}, false);
    views().map->setCenterCoordinate({13, 23}, false);
    EXPECT_EQ(geocodes.sent.size(), before + 1);
    // Time alone releases nothing while the request is unanswered; the pause starts with the
    // answer.
    loop.advance(3s);
    geocodes.answer(before, {"Bahnhofstrasse 1", "8001 Zurich", "Switzerland"});
    EXPECT_EQ(views().lblAddress->text(), "Bahnhofstrasse 1, 8001 Zurich, Switzerland");
    loop.advance(1400ms);
    EXPECT_EQ(geocodes.sent.size(), before + 1);
    // 1400 + 100 ms completes a pause of 1500 ms. One request then goes out for the newest centre,
    // (13, 23), and those for 11 and 12 are never sent.
    loop.advance(100ms);
    ASSERT_EQ(geocodes.sent.size(), before + 2);
    EXPECT_EQ(geocodes.sent.back().latitude, 13);
    EXPECT_EQ(geocodes.sent.back().longitude, 23);
    geocodes.sent.back().completion({}, platform::GeocodeError{platform::kGeocodeErrorNoResult, "none"});
    EXPECT_EQ(views().lblAddress->text(), "Sorry no results found");
}

TEST_F(ReadoutsTest, HiddenMapsCameraChangesChangeNoReadout)
{
    launch();
    settleGeocoding();
    views().map->setCenterCoordinate({5, 6}, false);
    const QString latitude = views().lblLat2->text();
    views().googleMap->animateToCameraPosition(GoogleCameraPosition::cameraWithLatitude(30, 40, 10));
    EXPECT_EQ(views().lblLat2->text(), latitude);
    vc->btnChangeMapType(views().btnGoogleMap);
    EXPECT_EQ(views().lblLat2->text(), QString::fromUtf8("30.000000\u00B0"));
}

TEST_F(ReadoutsTest, AddressPanelStartsCollapsedAndSlides)
{
    launch();
    const PointRect expanded = vc->rectViewAddress();
    // With x = 0, a width of 300 and an arrow 40 wide, this gives -250: the arrow and 10 points
    // more stay in view.
    const double collapsedX = expanded.x - expanded.width + views().btnArrow->frame().width + 10;
    EXPECT_TRUE(views().btnArrow->isSelected());
    EXPECT_DOUBLE_EQ(views().viewAddress->frame().x, collapsedX);
    vc->btnArrowTap(nullptr);
    loop.advance(300ms);
    EXPECT_EQ(views().viewAddress->frame(), expanded);
    vc->btnArrowTap(nullptr);
    loop.advance(300ms);
    EXPECT_DOUBLE_EQ(views().viewAddress->frame().x, collapsedX);
    EXPECT_EQ(views().viewAddress->frame().y, expanded.y);
}

TEST_F(ReadoutsTest, RefreshButtonSpinsOnceInASecondAndIsDeselected)
{
    launch();
    SpinningButton* refresh = views().btnRefreshPosition;
    vc->btnRefreshTap(refresh);
    EXPECT_EQ(vc->btnRefresh(), refresh);
    EXPECT_TRUE(refresh->isSelected());
    const auto spin = refresh->animationForKey("rotationAnimation");
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->keyPath, "transform.rotation.z");
    // Half a turn, about 3.14159. Being cumulative, the two repeats of 0.5 s add up to a full turn
    // in one second.
    EXPECT_EQ(spin->toValue, static_cast<float>(6.283185307179586 * 0.5));
    EXPECT_EQ(spin->duration, 0.5);
    EXPECT_TRUE(spin->cumulative);
    EXPECT_EQ(spin->repeatCount, 2.0f);
    loop.advance(500ms);
    // Halfway through, the first half turn is complete and the second carries on from it.
    EXPECT_NEAR(refresh->rotation(), 3.14159, 0.1);
    loop.advance(500ms);
    EXPECT_FALSE(refresh->isSelected());
    EXPECT_FALSE(refresh->animationForKey("rotationAnimation"));
}

TEST_F(ReadoutsTest, AWeatherAnswerFromAWorkerIsHandledOnTheMainThread)
{
    launch();
    SpinningButton* weather = views().btnRefreshWeather;
    vc->btnRefreshWeatherTap(weather);
    std::thread worker([&] { vc->weatherUpdated(nullptr); });
    // The loop has to run before the join. The worker waits until the main thread has handled its
    // answer, so joining first would block both threads for good.
    EXPECT_TRUE(loop.runUntil([&] { return !weather->animationForKey("rotationAnimation"); }));
    worker.join();  // returns once the main thread has handled the answer
    EXPECT_FALSE(weather->isSelected());
    // A null answer leaves only the caption, with no time after it.
    EXPECT_EQ(views().weatherViewSunsetLabel->text(), "Sunset:");
}

}  // namespace
