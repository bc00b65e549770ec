/*
 * Drives the camera screen from the tap on the capture button to the stored files, then checks the
 * labels, the pixels and the Exif tags that come out. A photo takes a fixed path: tap, one pushed
 * frame, the pending work of the loop, a button of the dialog, and the pending work again, after
 * which the library and the album hold its copies. The screen has to be opened before the helpers
 * can reach its views or its capture flow. Readings are fed in by hand and time passes on the
 * loop's clock, so label texts can be compared exactly. Cases that count album files in a loop
 * empty the album first, because it outlives a round.
 */
#include "CameraScreenFixture.h"
#include "media/HKFileUtility.h"
#include "platform/HeadingOrientation.h"
#include "platform/Plugins.h"
#include "settings/AppManager.h"
#include "tests/camera/CameraTestFrames.h"
#include "tests/media/ExifTags.h"
#include "ui/camera/CaptureFlow.h"
#include "ui/camera/StampRenderer.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<uint8_t> bytesOf(const fs::path& file)
{
    // Binary mode keeps the JPEG's bytes as they are. A file that can't be opened gives an empty
    // vector, which decodes to a null image.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ignored;
    // With the error code passed in, a folder that doesn't exist gives an empty list instead of an
    // exception. The order of entries is unspecified, so callers take the first one only after
    // they have asserted that there is just one.
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        files.push_back(entry.path());
    return files;
}

std::map<std::string, std::string> tagsOf(const std::vector<uint8_t>& jpeg) { return mediatest::exifTags(jpeg); }

class CaptureFlowTest : public CameraScreenTest {
protected:
    CaptureFlow& flow() { return *screen->captureFlow(); }
    const CameraScreenViews& v() { return screen->views(); }

    // The capture button in photo mode, and the camera's next frame.
    CaptureDialog* shoot()
    {
        v().controls->captureButton().tap();
        // The frame has to come after the tap, since the still is made from the next frame to
        // arrive. Its strong red (200 against 40) is what the storing test looks for in the photo.
        camera->push(cameratest::uniformFrame(64, 96, {200, 40, 40, 255}));
        loop.runPending();
        return flow().presentedDialog();
    }

    // A photo through the dialog: "OK" with `description`, or "Skip".
    void takePhoto(const std::optional<QString>& description)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // carries on with its own checks.
        CaptureDialog* dialog = shoot();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->title(), "Description");
        ASSERT_NE(dialog->textField(), nullptr);
        EXPECT_EQ(dialog->textField()->placeholderText(), "Description");
        if (description)
            dialog->textField()->setText(*description);
        // No description and an empty one are different inputs: the first taps "Skip", the second
        // taps "OK" on an empty field.
        ASSERT_TRUE(dialog->tapButton(description ? "OK" : "Skip"));
        // Finishes the store before returning, so that callers can read the new files and the last
        // asset path at once.
        loop.runPending();
    }

    fs::path album() const { return services.folders.album.get(); }
    fs::path library() const { return HKFileUtility::getLocalLibraryPath(); }
};

// Whether this process holds the plugin, without loading it.
bool pluginIsLoaded(const char* name)
{
    const fs::path file = platform::pluginFolder() / (std::string(name) + ".so");
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the library is already in the process. Such a handle
    // still counts as a reference, so it is closed again to leave the count as it was.
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// The first photo finds its plugin loaded: opening the screen loads it on a
// worker, before any tap (the other cases here tap at once, while it may
// still be loading).
TEST_F(CaptureFlowTest, OpeningTheScreenLoadsWhatTheFirstPhotoNeedsBeforeAnyTap)
{
    // A plugin left loaded by an earlier photo would make the wait below succeed at once and prove
    // nothing about opening the screen.
    if (pluginIsLoaded("media-exiv2"))
        GTEST_SKIP() << "this process has taken a photo before";
    open();
    EXPECT_TRUE(loop.runUntil([] { return pluginIsLoaded("media-exiv2"); }));
    EXPECT_TRUE(assets->allAssetPathsCache().empty());
}

TEST_F(CaptureFlowTest, TheOrientationCodeFollowsTheLastRealHold)
{
    using namespace platform;
    struct Case {
        std::vector<int32_t> turns;
        int64_t code;
        bool landscape;
    };
    // Face up, face down and upside down leave the code as the last hold set it. In the last row
    // landscape right gives 3, and the two turns after it keep 3; in the row before, portrait has
    // already brought the 2 of landscape left back to 0.
    const Case cases[] = {
        {{}, 0, false},
        {{kOrientationLandscapeLeft}, 2, true},
        {{kOrientationLandscapeRight, kOrientationFaceUp}, 3, true},
        {{kOrientationLandscapeLeft, kOrientationPortrait, kOrientationPortraitUpsideDown}, 0, false},
        {{kOrientationLandscapeRight, kOrientationPortraitUpsideDown, kOrientationFaceDown}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.turns));
        // The screen is opened again for each row because a still left in a stamp by the row
        // before would break the isNull checks below.
        open();
        for (const int32_t turn : c.turns)
            screen->orientationChanged(turn);
        takePhoto("x");
        EXPECT_EQ(flow().currentOriantation(), c.code);
        EXPECT_EQ(v().photoLand.imgPhotoLand->image().isNull(), !c.landscape) << "the landscape stamp took the still";
        EXPECT_EQ(v().photo.imgPhoto->image().isNull(), c.landscape);
    }
    // Asked directly, the function does have a code for upside down: 1, even with 3 as its second
    // argument. In the last row above, the same hold coming through the screen left the code at 3.
    EXPECT_EQ(CaptureFlow::photoOrientation(kOrientationPortraitUpsideDown, 3), 1);
}

// Whether `label` is shown inside `stamp` and something is drawn where it
// lies in the stamp's rendering.
testing::AssertionResult drawnIn(const QImage& rendered, const PointView& stamp, const PointLabel& label)
{
    // Asks whether the label would show if the stamp did, so the stamp itself need not be on
    // screen.
    if (!label.isVisibleTo(&stamp) || label.text().isEmpty())
        return testing::AssertionFailure() << "hidden or empty";
    const double r = rendered.devicePixelRatio();
    // Turns the label's place from points into pixels of the rendering. At a ratio of 2, a label
    // at (10, 20) of 100 by 15 points covers the pixels from (20, 40), 200 by 30.
    const QRect area = QRectF(QPointF(label.mapTo(&stamp, QPoint())) * r, QSizeF(label.size()) * r).toRect();
    // QImage::copy fills whatever lies outside the image with blank pixels. A label partly outside
    // could then look drawn merely because blank differs from background, so it is refused first.
    if (!rendered.rect().contains(area))
        return testing::AssertionFailure() << "outside the stamp";
    const QImage part = rendered.copy(area);
    // One pixel that differs from the top left one is enough to count as drawn; an area of a
    // single colour counts as empty.
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            if (part.pixel(x, y) != part.pixel(0, 0))
                return testing::AssertionSuccess();
    return testing::AssertionFailure() << "nothing drawn";
}

TEST_F(CaptureFlowTest, StampsRenderAtTheirBoundsTimesTheScreenScaleWithTheirTexts)
{
    // The sizes are points times the scale, with 2 as the least: 375 by 667 at 3 gives 1125 by
    // 2001. The landscape stamp swaps the sides, but on the 812-point screen it is 1494 pixels
    // wide, which is 747 points and not 812.
    struct Case {
        double height;
        double scale;
        QSize portrait, landscape;
    };
    // A screen of one pixel a point still gives photos of two.
    for (const Case& c : {Case{667, 2, {750, 1334}, {1334, 750}}, Case{812, 2, {750, 1624}, {1494, 750}},
                          Case{667, 1, {750, 1334}, {1334, 750}}, Case{667, 3, {1125, 2001}, {2001, 1125}}}) {
        SCOPED_TRACE(c.height);
        SCOPED_TRACE(c.scale);
        // The size goes into the services first, then the shared state is built from them, and the
        // screen is opened last, so that it opens with this row's size.
        services.screen = {375, c.height, c.scale};
        shared.emplace(services);
        open();
        fix(47.3769, 8.5417);
        heading(120);
        // Answers the newest request, as earlier rounds may have left theirs in the list. The fix
        // above must have sent one: with an empty list the index would wrap round to a huge
        // number.
        geocodes.answer(geocodes.sent.size() - 1, {"Bahnhofstrasse 1", "Zurich"});
        loop.advance(1s);
        screen->orientationChanged(platform::kOrientationLandscapeRight);
        // Another second on the clock lets the landscape labels take their texts after the turn.
        loop.advance(1s);

        const PortraitStamp& p = v().photo;
        const QImage portrait = StampRenderer::imageWithView(*p.viewPhoto);
        EXPECT_EQ(portrait.size(), c.portrait);
        for (const PointLabel* label : {p.lblCordInfoPhoto, p.lblAddressPhoto, p.lblTimeDateInfoPhoto})
            EXPECT_TRUE(drawnIn(portrait, *p.viewPhoto, *label)) << label->text().toStdString();

        const LandscapeStamp& l = v().photoLand;
        const QImage landscape = StampRenderer::imageWithView(*l.viewPhotoLand);
        EXPECT_EQ(landscape.size(), c.landscape) << "the turn is not applied: the landscape stamp stays landscape";
        for (const PointLabel* label :
             {l.lblCordInfoPhotoLand, l.lblAddressPhotoLand, l.lblTimeDateInfoPhotoLand, l.lblAltLand})
            EXPECT_TRUE(drawnIn(landscape, *l.viewPhotoLand, *label)) << label->text().toStdString();

        // Leaves the album with this round's photo alone, so that the count of one below holds. It
        // is no error if the folder doesn't exist yet.
        fs::remove_all(album());
        takePhoto(std::nullopt);
        const auto stored = filesIn(album());
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(QImage::fromData(bytesOf(stored[0])).size(), c.landscape);
        EXPECT_EQ(QImage::fromData(bytesOf(*assets->lastAssetPath())).size(), c.landscape);

        // The scope and then the screen are taken down by hand, so that neither is left over when
        // the next round sets another size. Calling emplace alone would end the old scope too, but
        // with the screen still there.
        cameraScope.reset();
        screen.reset();
        cameraScope.emplace([this] { return std::make_unique<CameraController>(services, *assets, alerts); });
    }
}

// The bright part of `image` outside the stamp's band of texts: its centre
// and the ratio of its spread across to its spread down, which is 1 for a
// disc.
struct Light {
    QPointF centre;
    double aspect = 0;
};

Light lightIn(const QImage& image, const QRect& band)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    double count = 0, sumX = 0, sumY = 0, sumXX = 0, sumYY = 0;
    // Adds up the count, the sums and the sums of squares of the bright pixels, so that centre and
    // spread follow from one pass without a list of points. The band is left out because its texts
    // may be bright as well.
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (grey.constScanLine(y)[x] > 128 && !band.contains(x, y)) {
                ++count;
                sumX += x;
                sumY += y;
                sumXX += double(x) * x;
                sumYY += double(y) * y;
            }
    // Without a bright pixel the aspect stays 0, which fails the caller's comparison with 1 and
    // avoids a division by zero.
    if (count == 0)
        return {};
    const QPointF centre(sumX / count, sumY / count);
    // This is the variance: the mean of the squares less the square of the mean. For x of 1, 2 and
    // 3 it is 14/3 - 4 = 2/3.
    const double spreadX = sumXX / count - centre.x() * centre.x();
    const double spreadY = sumYY / count - centre.y() * centre.y();
    // The root turns the ratio of variances into a ratio of lengths: a disc stretched to twice its
    // width has four times the variance across, and gives 2.
    return {centre, std::sqrt(spreadX / spreadY)};
}

// The camera's portrait frame with a round light right of its centre: in
// the photo it stays round, and upright as the preview showed it, at every
// screen size and hold.
TEST_F(CaptureFlowTest, ARoundLightStaysRoundAndUprightAtEverySizeAndHold)
{
    // The frame's centre is (360, 640), so a disc of radius 60 around (440, 640) lies wholly to
    // the right of it, from about x = 380 to 500.
    const platform::VideoFrame light = cameratest::frameOf(720, 1280, [](int x, int y) {
        const int level = std::hypot(x - 440.0, y - 640.0) < 60 ? 255 : 0;
        return cameratest::Pixel{level, level, level, 255};
    });
    struct Hold {
        int32_t orientation;
        QPointF towards;  // where the light lies from the photo's centre
    };
    using namespace platform;
    // Directions are in image coordinates, where y grows downwards: the light to the right in
    // portrait is above the centre in landscape left and below it in landscape right.
    const Hold holds[] = {
        {kOrientationPortrait, {1, 0}}, {kOrientationLandscapeLeft, {0, -1}}, {kOrientationLandscapeRight, {0, 1}}};
    for (const QSizeF size :
         {QSizeF(320, 568), QSizeF(375, 667), QSizeF(375, 812), QSizeF(414, 736), QSizeF(768, 1024)})
        for (const Hold& hold : holds) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " hold " << hold.orientation);
            services.screen = {size.width(), size.height(), 2};
            shared.emplace(services);
            open();
            screen->orientationChanged(hold.orientation);
            // The steps are written out here because the helpers push a frame of one colour, and
            // this photo needs the light.
            v().controls->captureButton().tap();
            camera->push(light);
            loop.runPending();
            ASSERT_NE(flow().presentedDialog(), nullptr);
            ASSERT_TRUE(flow().presentedDialog()->tapButton("Skip"));
            loop.runPending();

            const QImage photo = QImage::fromData(bytesOf(*assets->lastAssetPath()));
            const PointView& band = hold.orientation == kOrientationPortrait ? *v().photo.viewPhotoBottom
                                                                             : *v().photoLand.viewPhotoLandBottom;
            const Light seen = lightIn(photo, band.geometry());
            EXPECT_NEAR(seen.aspect, 1, 0.02);
            const QPointF off = seen.centre - QPointF(photo.width() / 2.0, photo.height() / 2.0);
            // The dot product with a unit vector is the length times the cosine of the angle
            // between them, so the light may stray about 37 degrees from its direction. An offset
            // of (80, 10) gives 80 against 64.5 and passes; (0, 80) gives 0 for portrait and
            // fails, as does a light right at the centre.
            EXPECT_GT(QPointF::dotProduct(off, hold.towards), 0.8 * std::hypot(off.x(), off.y())) << "upright";

            cameraScope.reset();
            screen.reset();
            cameraScope.emplace([this] { return std::make_unique<CameraController>(services, *assets, alerts); });
        }
}

TEST_F(CaptureFlowTest, TheDescriptionLabelShowsOnlyAGivenDescriptionAndTheReadoutsAreInTheStamp)
{
    open();
    fix(47.3769, 8.5417);
    heading(120);
    geocodes.answer(0, {"Bahnhofstrasse 1", "Zurich"});
    loop.advance(1s);
    const PortraitStamp& p = v().photo;
    EXPECT_FALSE(p.lblCordInfoPhoto->text().isEmpty());
    EXPECT_EQ(p.lblAddressPhoto->text(), "Bahnhofstrasse 1, Zurich");
    EXPECT_TRUE(p.lblTimeDateInfoPhoto->text().startsWith("12.20.2025  "));

    struct Case {
        std::optional<QString> description;
        bool shown;
    };
    std::vector<QImage> rendered;
    // The shown title comes first on purpose: the two photos after it prove that the label is
    // hidden again and doesn't keep the earlier text on show.
    for (const Case& c : {Case{"Lake view", true}, Case{std::nullopt, false}, Case{"", false}}) {
        SCOPED_TRACE(c.description.value_or("(skip)").toStdString());
        takePhoto(c.description);
        EXPECT_EQ(p.lblTitlePhoto->isHidden(), !c.shown);
        if (c.shown) {
            EXPECT_EQ(p.lblTitlePhoto->text(), *c.description);
        }
        rendered.push_back(QImage::fromData(bytesOf(*assets->lastAssetPath())));
    }
    // A null image would also differ from a real photo, so the comparison below means something
    // only once this holds. The clock doesn't move between the photos, which leaves the title as
    // the difference.
    ASSERT_FALSE(rendered[0].isNull());
    EXPECT_NE(rendered[0], rendered[1]) << "the shown title is drawn into the photo";
}

// As an on-screen keyboard types: keys into the field, which has the focus
// from the start, and its Done key (Return) confirms as "OK" would.
TEST_F(CaptureFlowTest, TheDescriptionIsTypedIntoTheFocusedFieldAndReturnSavesIt)
{
    open();
    CaptureDialog* dialog = shoot();
    ASSERT_NE(dialog, nullptr);
    // Asks the window for its focus widget, which is set even when the window isn't the active
    // one, as in a test run without a desktop.
    EXPECT_EQ(dialog->window()->focusWidget(), dialog->textField());
    QTest::keyClicks(dialog->textField(), "Summit");
    QTest::keyClick(dialog->textField(), Qt::Key_Return);
    loop.runPending();
    EXPECT_EQ(flow().presentedDialog(), nullptr);
    EXPECT_EQ(v().photo.lblTitlePhoto->text(), "Summit");
    ASSERT_TRUE(assets->lastAssetPath());
    EXPECT_EQ(tagsOf(bytesOf(*assets->lastAssetPath())).at("Exif.Image.ImageDescription"), "Summit");
}

TEST_F(CaptureFlowTest, BothCopiesCarryTheFixTheHeadingAsShownAndTheDescription)
{
    open();
    fix(47.3769, 8.5417);
    for (const bool trueNorth : {true, false}) {
        // The setting lives in the shared instance and outlasts the round; the loop ends on false.
        AppManager::sharedInstance()->setIsTrueNorth(trueNorth);
        auto info = std::make_unique<CompassInfo>();
        info->setMagneticHeading(120);
        info->setTrueHeading(122.5);
        // The list keeps the reading alive, since the screen is handed only a plain pointer. After
        // the move the local pointer is empty, so the reading is taken from the list.
        headings.push_back(std::move(info));
        screen->updatedCompassInfoReceived(headings.back().get());
        fs::remove_all(album());
        takePhoto("Lake view");

        const auto albumCopy = filesIn(album());
        ASSERT_EQ(albumCopy.size(), 1u);
        for (const fs::path& copy : {albumCopy[0], fs::path(*assets->lastAssetPath())}) {
            SCOPED_TRACE(testing::Message() << copy << (trueNorth ? " true north" : " magnetic"));
            const auto tags = tagsOf(bytesOf(copy));
            EXPECT_EQ(tags.at("Exif.GPSInfo.GPSLatitudeRef"), "N");
            // Degrees, minutes and seconds as fractions: 0.3769 of a degree is 22.614 minutes, and
            // 0.614 of a minute is 36.84 seconds, written 368400/10000.
            EXPECT_EQ(tags.at("Exif.GPSInfo.GPSLatitude"), "47/1 22/1 368400/10000");
            EXPECT_EQ(tags.at("Exif.GPSInfo.GPSLongitudeRef"), "E");
            EXPECT_EQ(tags.at("Exif.GPSInfo.GPSLongitude"), "8/1 32/1 301200/10000");
            EXPECT_EQ(tags.at("Exif.GPSInfo.GPSAltitude"), "42000/100");
            EXPECT_EQ(tags.at("Exif.GPSInfo.GPSImgDirectionRef"), trueNorth ? "T" : "M");
            EXPECT_EQ(tags.at("Exif.GPSInfo.GPSImgDirection"), trueNorth ? "12250/100" : "12000/100");
            EXPECT_EQ(tags.at("Exif.GPSInfo.GPSDateStamp"), "2025:12:20");
            // GPS tags are in UTC, one hour behind the Zurich winter time that the original date
            // below carries.
            EXPECT_EQ(tags.at("Exif.GPSInfo.GPSTimeStamp"), "12/1 0/1 0/1000");
            EXPECT_EQ(tags.at("Exif.GPSInfo.GPSHPositioningError"), "500/100");
            EXPECT_EQ(tags.at("Exif.Photo.DateTimeOriginal"), "2025:12:20 13:00:00") << "local time in Zurich";
            EXPECT_EQ(tags.at("Exif.Image.ImageDescription"), "Lake view");
        }
    }
}

TEST_F(CaptureFlowTest, TheStampSaysHowOldItsFixIsOrThatThereIsNone)
{
    open();
    heading(120);
    loop.advance(1s);
    const PortraitStamp& p = v().photo;
    EXPECT_EQ(p.lblTimeDateInfoPhoto->text(), "12.20.2025  13:00:00  no fix") << "no zeros";
    takePhoto(std::nullopt);
    auto tags = tagsOf(bytesOf(*assets->lastAssetPath()));
    EXPECT_TRUE(tags.contains("Exif.GPSInfo.GPSImgDirection")) << "the heading is still known";
    for (const char* key : {"GPSLatitude", "GPSLongitude", "GPSAltitude", "GPSHPositioningError", "GPSTimeStamp"})
        EXPECT_FALSE(tags.contains(std::string("Exif.GPSInfo.") + key)) << key;

    fix(47.3769, 8.5417);
    const std::pair<std::chrono::seconds, QString> ages[] = {
        {29s, ""}, {31s, "  fix 31 s old"}, {2min, "  fix 2 min old"}, {2h, "  fix 2 h old"}};
    std::chrono::seconds elapsed{0};
    for (const auto& [age, status] : ages) {
        // The ages count from the fix while the clock adds up, so only the difference is advanced:
        // 29 s, then 2 s, 89 s and 7080 s.
        loop.advance(age - elapsed);
        elapsed = age;
        // The time of day stays at 13:00:00 while the age grows, as advancing the loop moves only
        // the latter. The fix's 5 m and 420 m are shown in feet: 5 x 3.28084 = 16.4 and 420 x
        // 3.28084 = 1378.
        EXPECT_EQ(p.lblTimeDateInfoPhoto->text(), "12.20.2025  13:00:00" + status + "  Accur +/-16.4 Ft  ALT 1378 Ft");
    }
    takePhoto(std::nullopt);
    tags = tagsOf(bytesOf(*assets->lastAssetPath()));
    EXPECT_EQ(tags.at("Exif.GPSInfo.GPSTimeStamp"), "10/1 0/1 0/1000") << "the fix's time, two hours back";

    screen->orientationChanged(platform::kOrientationLandscapeLeft);
    loop.advance(1s);
    // In landscape this label has only the time and the age of the fix; accuracy and altitude are
    // in a label of their own.
    EXPECT_EQ(v().photoLand.lblTimeDateInfoPhotoLand->text(), "12.20.2025  13:00:00  fix 2 h old");
}

// A raw fix that the provider turns down changes the screen's accuracy, but
// a photo shows the fix its tags record: the one accepted last.
TEST_F(CaptureFlowTest, TheStampShowsTheFixItsTagsRecordNotALaterRawOne)
{
    // The unit is kept in the shared instance, so it is set back at the end: other cases expect
    // their measures in feet.
    AppManager::sharedInstance()->setIsMetric(true);
    open();
    const platform::LocationFix accepted{.latitude = 47.3769,
                                         .longitude = 8.5417,
                                         .altitude = 420,
                                         .horizontalAccuracy = 8.88,
                                         .speed = 1,
                                         .course = 90};
    // The provider's first fix starts its warm-up of three; the fifth is steady.
    for (int warmUp = 0; warmUp < 5; ++warmUp)
        sources[0]->deliverFix(accepted);
    loop.advance(1s);
    platform::LocationFix raw = accepted;
    raw.horizontalAccuracy = 86.9;
    sources[0]->deliverFix(raw);
    for (const int32_t hold : {platform::kOrientationPortrait, platform::kOrientationLandscapeLeft}) {
        SCOPED_TRACE(hold);
        screen->orientationChanged(hold);
        loop.advance(1s);
        takePhoto(std::nullopt);
        const auto tags = tagsOf(bytesOf(*assets->lastAssetPath()));
        // The tag keeps the two decimals of 8.88 while the stamp rounds to 8.9; the 86.9 of the
        // refused fix may appear in neither.
        EXPECT_EQ(tags.at("Exif.GPSInfo.GPSHPositioningError"), "888/100");
        const PointLabel& measures =
            hold == platform::kOrientationPortrait ? *v().photo.lblTimeDateInfoPhoto : *v().photoLand.lblAltLand;
        EXPECT_TRUE(measures.text().endsWith("  Accur +/-8.9 M  ALT 420 M")) << measures.text().toStdString();
    }

    // A fix accepted between two ticks of the clock is in the next photo's stamp.
    platform::LocationFix closer = accepted;
    closer.horizontalAccuracy = 4.2;
    sources[0]->deliverFix(closer);
    // The clock isn't advanced after the closer fix, so taking the photo must itself bring the
    // stamp up to date. The screen is still held in landscape from the loop's last round, which is
    // why the landscape label is read below.
    takePhoto(std::nullopt);
    EXPECT_EQ(tagsOf(bytesOf(*assets->lastAssetPath())).at("Exif.GPSInfo.GPSHPositioningError"), "420/100");
    EXPECT_EQ(v().photoLand.lblAltLand->text(), "  Accur +/-4.2 M  ALT 420 M");
    AppManager::sharedInstance()->setIsMetric(false);
}

// A device without a compass: the stamp and the tags carry the position
// and no heading, and a heading whose source went away is gone from both.
TEST_F(CaptureFlowTest, WithoutAHeadingThePhotoCarriesThePositionAndNoDirection)
{
    open();
    fix(47.3769, 8.5417, 1, 90);
    takePhoto(std::nullopt);
    const PortraitStamp& p = v().photo;
    // Kept as the text without a heading. Further down it must change once a heading arrives, and
    // come back exactly when that heading is lost.
    const QString position = p.lblCordInfoPhoto->text();
    EXPECT_TRUE(position.startsWith("47")) << position.toStdString();
    EXPECT_TRUE(position.endsWith("  COURSE 90 \u030A GPS")) << position.toStdString();
    EXPECT_FALSE(position.contains("\u00B0 E")) << "no heading in the stamp";
    auto tags = tagsOf(bytesOf(*assets->lastAssetPath()));
    EXPECT_TRUE(tags.contains("Exif.GPSInfo.GPSLatitude"));
    EXPECT_FALSE(tags.contains("Exif.GPSInfo.GPSImgDirection"));

    heading(120);
    EXPECT_NE(p.lblCordInfoPhoto->text(), position);
    screen->coreBase()->locationProvider()->headingLost();
    takePhoto(std::nullopt);
    EXPECT_EQ(p.lblCordInfoPhoto->text(), position);
    tags = tagsOf(bytesOf(*assets->lastAssetPath()));
    EXPECT_FALSE(tags.contains("Exif.GPSInfo.GPSImgDirection"));
    EXPECT_FALSE(tags.contains("Exif.GPSInfo.GPSImgDirectionRef"));
}

// Made-up readings never pass for real in a stamped photo.
TEST_F(CaptureFlowTest, APhotoOfMadeUpReadingsSaysDemoInItsStampAndTags)
{
    // Has to be set before the screen is opened, as the services are what it is built from.
    services.cameraStandIn = true;
    open();
    fix(47.3769, 8.5417);
    // The mark goes before a given description and stands alone when it is skipped, so here the
    // title is visible even after "Skip", where an ordinary photo hides it.
    for (const auto& [description, marked] :
         {std::pair<std::optional<QString>, std::string>{"Lake view", "DEMO - Lake view"}, {std::nullopt, "DEMO"}}) {
        fs::remove_all(album());
        takePhoto(description);
        EXPECT_EQ(v().photo.lblTitlePhoto->text().toStdString(), marked);
        EXPECT_TRUE(v().photo.lblTitlePhoto->isVisibleTo(v().photo.viewPhoto));
        const auto stored = filesIn(album());
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(tagsOf(bytesOf(stored[0])).at("Exif.Image.ImageDescription"), marked);
    }
}

TEST_F(CaptureFlowTest, APhotoIsStoredWithItsThumbnailShownAndCopiedToTheAlbum)
{
    open();
    const std::size_t before = assets->allAssetPathsCache().size();
    takePhoto("Lake view");

    ASSERT_EQ(assets->allAssetPathsCache().size(), before + 1);
    const std::string path = *assets->lastAssetPath();
    EXPECT_EQ(fs::path(path).parent_path(), library());
    EXPECT_EQ(fs::path(path).extension(), ".jpeg");
    EXPECT_TRUE(fs::exists(path + ".thumb"));
    EXPECT_TRUE(v().previewImageView->hasImage());
    EXPECT_FALSE(camera->isPaused()) << "the preview runs again after the store";
    const auto copies = filesIn(album());
    ASSERT_EQ(copies.size(), 1u);
    // The point lies near the top left corner, away from the texts. The limits are loose around
    // the frame's 200 and 40 because JPEG doesn't keep colours exactly.
    const QColor still = QImage::fromData(bytesOf(copies[0])).pixelColor(20, 20);
    EXPECT_GT(still.red(), 150) << "the still fills the stamp";
    EXPECT_LT(still.green(), 90);
    EXPECT_EQ(flow().presentedDialog(), nullptr);

    v().previewImageView->tap();
    ASSERT_NE(screen->presentedGallery(), nullptr);
}

TEST_F(CaptureFlowTest, AFailedStillShowsAnErrorAndStoresNothing)
{
    open();
    // With the capture stopped and no frame pushed, the tap has nothing to make a still from, and
    // the flow must end in the error dialog.
    camera->stopCameraCapture();
    v().controls->captureButton().tap();
    loop.runPending();
    CaptureDialog* dialog = flow().presentedDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Error");
    EXPECT_EQ(dialog->textField(), nullptr);
    EXPECT_TRUE(assets->allAssetPathsCache().empty());
    EXPECT_TRUE(filesIn(library()).empty());
    // Stricter than an empty list, which a missing folder would give as well: the album folder
    // must not even have been created.
    EXPECT_FALSE(fs::exists(album()));
    EXPECT_TRUE(dialog->tapButton("OK"));
}

TEST_F(CaptureFlowTest, ARecordingShowsItsIndicatorAndRunningTimeUntilStopped)
{
    open();
    NightVisionControls& controls = *screen->controls();
    controls.captureModeButtonSlide(v().controls->captureModeButton());
    ASSERT_TRUE(controls.videoCaptureMode());
    PointLabel& time = v().controls->lblTime();

    v().controls->captureButton().tap();
    EXPECT_TRUE(screen->isCapturing());
    EXPECT_FALSE(flow().recordingIndicator().isHidden());
    EXPECT_EQ(time.text(), QString::fromStdString(screen->cameraController()->duration()));
    EXPECT_NE(time.text(), "00:00:00");
    // Emptied by hand, so that a text found a second later can only have been written by the loop.
    time.setText("");
    loop.advance(1s);
    EXPECT_FALSE(time.text().isEmpty()) << "the loop sets the time again each second";

    v().controls->captureButton().tap();
    EXPECT_FALSE(screen->isCapturing());
    EXPECT_TRUE(flow().recordingIndicator().isHidden());
    EXPECT_EQ(time.text(), "00:00:00");
    // Two seconds is longer than the loop's period, so a tick left running would have overwritten
    // the zeros.
    loop.advance(2s);
    EXPECT_EQ(time.text(), "00:00:00") << "the loop ended with the recording";
}

}  // namespace

// What becomes a waypoint of a track being recorded: the library item's
// name and the fix its tags record.
TEST_F(CaptureFlowTest, AStoredPhotoIsToldWithItsLibraryNameAndWhatItRecords)
{
    std::vector<std::pair<std::string, PhotoMetadata>> told;
    // The steps of opening are done one by one here, so that the action is in place before the
    // view is loaded and appears.
    screen = makeScreen();
    screen->setPhotoSavedAction(
        [&](const std::string& asset, const PhotoMetadata& metadata) { told.emplace_back(asset, metadata); });
    screen->view();
    screen->viewWillAppear();
    screen->viewDidAppear();
    loop.runPending();
    fix(47.3769, 8.5417);
    takePhoto("Lake view");
    ASSERT_EQ(told.size(), 1u);
    // The action is told the bare file name, not the full path that the asset list gives.
    EXPECT_EQ(told[0].first, fs::path(*assets->lastAssetPath()).filename());
    EXPECT_EQ(told[0].second.latitude, 47.3769);
    EXPECT_EQ(told[0].second.longitude, 8.5417);
    EXPECT_EQ(told[0].second.description, "Lake view");
}
