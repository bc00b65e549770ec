/*
 * Checks when the main screen shows the calibration prompt and the interference note. The fixture
 * shares its compass status with the screen by pointer; a test changes the fields and then makes
 * the screen look again, by a heading event or by letting the loop's time pass. The overlay's own
 * progress text and fraction are tested apart, without the screen.
 */
#include "MainScreenFixture.h"

namespace {

using namespace std::chrono_literals;
using Calibration = platform::CompassStatus::Calibration;

class CalibrationTest : public MainScreenTest {
protected:
    CalibrationTest()
    {
        // Set before the tests launch the screen, so that it starts with this compass.
        compass.directionsWanted = 14;
        services.compass = &compass;
    }

    void compassEvent()
    {
        info.setMagneticHeading(10);
        info.setTrueHeading(12);
        info.setMagneticFieldStength(48);
        vc->updatedCompassInfoReceived(&info);
    }
    bool overlayShown() const { return !views().viewCalibration->isHidden(); }
    bool noteShown() const { return !views().lblInterference->isHidden(); }

    platform::CompassStatus compass;
    CompassInfo info;
};

TEST_F(CalibrationTest, PromptFollowsTheCompassAndClosesWhenGood)
{
    compass.calibration = Calibration::Calibrating;
    compass.directionsSeen = 3;
    launch();
    EXPECT_FALSE(overlayShown()) << "calibrating, but the compass asked for no prompt";

    compass.promptShown = true;
    compassEvent();
    ASSERT_TRUE(overlayShown());
    EXPECT_EQ(views().viewCalibration->progressLabel()->text(), "3/14");
    EXPECT_DOUBLE_EQ(views().viewCalibration->progress().value(), 3.0 / 14);
    // Non-modal: a tap on it reaches what lies under it.
    const PointRect frame = views().viewCalibration->frame();
    const QPoint middle = views().viewMain->mapTo(
        views().root, PointView::pixelRect({frame.x + frame.width / 2, frame.y + frame.height / 2, 1, 1}).topLeft());
    // childAt skips widgets that are transparent to the mouse, so any other result means that taps
    // pass through the overlay. Its frame is in points within viewMain, hence the conversion to
    // pixels and then to root.
    EXPECT_NE(views().root->childAt(middle), views().viewCalibration);

    compass.directionsSeen = 9;
    // No heading event is sent: the passing second alone has to bring the new count to the label.
    loop.advance(1s);
    EXPECT_EQ(views().viewCalibration->progressLabel()->text(), "9/14");

    // The prompt stays up through interference, which calibrating may mend.
    compass.calibration = Calibration::Interference;
    compassEvent();
    EXPECT_TRUE(overlayShown());

    compass.calibration = Calibration::Good;
    compass.directionsSeen = 14;
    // promptShown is still set, so it is the change to Good that closes the prompt.
    loop.advance(1s);
    EXPECT_FALSE(overlayShown());
}

TEST_F(CalibrationTest, InterferenceNoteOnlyWhileTheFieldIsWrong)
{
    launch();
    for (const auto& [calibration, shown] :
         {std::pair{Calibration::Interference, true}, std::pair{Calibration::Good, false},
          std::pair{Calibration::Interference, true}, std::pair{Calibration::Calibrating, false}}) {
        compass.calibration = calibration;
        compassEvent();
        EXPECT_EQ(noteShown(), shown) << static_cast<int>(calibration);
    }
    const PointRect field = views().lblMagneticField->frame();
    const PointRect note = views().lblInterference->frame();
    EXPECT_EQ(views().lblInterference->parentWidget(), views().lblMagneticField->parentWidget());
    // Both labels share a parent, so their frames can be compared directly.
    EXPECT_GE(note.y, field.y + field.height);
    EXPECT_DOUBLE_EQ(note.x, field.x);
}

// Location back-ends' headings leave the status as it starts: good, never asking.
TEST_F(CalibrationTest, WithoutAMagnetometerNothingShows)
{
    // The cast gives both entries one type; from a bare nullptr and a pointer the list's type
    // could not be deduced.
    for (platform::CompassStatus* status : {static_cast<platform::CompassStatus*>(nullptr), &compass}) {
        // Also clears the 14 wanted directions that the constructor set.
        compass = {};
        services.compass = status;
        relaunch();
        compassEvent();
        loop.advance(3s);
        EXPECT_FALSE(overlayShown());
        EXPECT_FALSE(noteShown());
    }
}

TEST(CalibrationOverlayTest, ProgressStaysWithinWhatIsWanted)
{
    struct Case {
        int seen;
        int wanted;
        QString text;
        std::optional<double> progress;
    };
    // The count is held between 0 and what is wanted, so 20 of 14 reads 14/14. With nothing wanted
    // there is no fraction, so the text is empty and the progress nullopt; as one overlay serves
    // all rows, this also shows that the earlier 0/14 is cleared.
    const Case cases[] = {
        {0, 14, "0/14", 0.0},  {7, 14, "7/14", 0.5},     {20, 14, "14/14", 1.0},
        {-3, 14, "0/14", 0.0}, {5, 0, "", std::nullopt}, {5, -2, "", std::nullopt},
    };
    platform::Services services;
    platform::SharedServicesScope shared(services);
    CalibrationOverlay overlay(1);
    for (const Case& c : cases) {
        overlay.setProgress(c.seen, c.wanted);
        EXPECT_EQ(overlay.progressLabel()->text(), c.text) << c.seen << "/" << c.wanted;
        EXPECT_EQ(overlay.progress(), c.progress) << c.seen << "/" << c.wanted;
    }
}

}  // namespace
