#include "CameraScreenFixture.h"

#include "media/HKFileUtility.h"
#include "platform/HeadingOrientation.h"
#include "settings/AppManager.h"
#include "tests/camera/CameraTestFrames.h"
#include "ui/camera/CaptureFlow.h"
#include "ui/camera/StampRenderer.h"

#include <exiv2/exiv2.hpp>

#include <QImage>
#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<uint8_t> bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        files.push_back(entry.path());
    return files;
}

// The EXIF tags of a JPEG as exiv2 reads them back: key to text.
std::map<std::string, std::string> tagsOf(const std::vector<uint8_t>& jpeg)
{
    auto image = Exiv2::ImageFactory::open(jpeg.data(), long(jpeg.size()));
    image->readMetadata();
    std::map<std::string, std::string> tags;
    for (const Exiv2::Exifdatum& entry : image->exifData())
        tags[entry.key()] = entry.toString();
    return tags;
}

class CaptureFlowTest : public CameraScreenTest {
protected:
    CaptureFlow& flow() { return *screen->captureFlow(); }
    const CameraScreenViews& v() { return screen->views(); }

    // The capture button in photo mode, and the camera's next frame.
    CaptureDialog* shoot()
    {
        v().controls->captureButton().tap();
        camera->push(cameratest::uniformFrame(64, 96, {200, 40, 40, 255}));
        loop.runPending();
        return flow().presentedDialog();
    }

    // A photo through the dialog: "OK" with `description`, or "Skip".
    void takePhoto(const std::optional<QString>& description)
    {
        CaptureDialog* dialog = shoot();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->title(), "Description");
        ASSERT_NE(dialog->textField(), nullptr);
        EXPECT_EQ(dialog->textField()->placeholderText(), "Description");
        if (description)
            dialog->textField()->setText(*description);
        ASSERT_TRUE(dialog->tapButton(description ? "OK" : "Skip"));
        loop.runPending();
    }

    fs::path album() const { return services.folders.album; }
    fs::path library() const { return HKFileUtility::getLocalLibraryPath(); }
};

TEST_F(CaptureFlowTest, TheOrientationCodeFollowsTheLastRealHold)
{
    using namespace platform;
    struct Case {
        std::vector<int32_t> turns;
        int64_t code;
        bool landscape;
    };
    const Case cases[] = {
        {{}, 0, false},
        {{kOrientationLandscapeLeft}, 2, true},
        {{kOrientationLandscapeRight, kOrientationFaceUp}, 3, true},
        {{kOrientationLandscapeLeft, kOrientationPortrait, kOrientationPortraitUpsideDown}, 0, false},
        {{kOrientationLandscapeRight, kOrientationPortraitUpsideDown, kOrientationFaceDown}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.turns));
        open();
        for (const int32_t turn : c.turns)
            screen->orientationChanged(turn);
        takePhoto("x");
        EXPECT_EQ(flow().currentOriantation(), c.code);
        EXPECT_EQ(v().photoLand.imgPhotoLand->image().isNull(), !c.landscape) << "the landscape stamp took the still";
        EXPECT_EQ(v().photo.imgPhoto->image().isNull(), c.landscape);
    }
    EXPECT_EQ(CaptureFlow::photoOrientation(kOrientationPortraitUpsideDown, 3), 1);
}

TEST_F(CaptureFlowTest, StampsRenderAtTheirBoundsTimesTheScreenScale)
{
    services.screen.scale = 2;
    open();
    EXPECT_EQ(StampRenderer::imageWithView(*v().photo.viewPhoto).size(), QSize(750, 1334));
    EXPECT_EQ(StampRenderer::imageWithView(*v().photoLand.viewPhotoLand).size(), QSize(1334, 750))
        << "the turn is not applied: the landscape stamp stays landscape";

    screen->orientationChanged(platform::kOrientationLandscapeRight);
    takePhoto(std::nullopt);
    const auto stored = filesIn(album());
    ASSERT_EQ(stored.size(), 1u);
    const QImage photo = QImage::fromData(bytesOf(stored[0]));
    EXPECT_EQ(photo.size(), QSize(1334, 750));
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
    for (const Case& c : {Case{"Lake view", true}, Case{std::nullopt, false}, Case{"", false}}) {
        SCOPED_TRACE(c.description.value_or("(skip)").toStdString());
        takePhoto(c.description);
        EXPECT_EQ(p.lblTitlePhoto->isHidden(), !c.shown);
        if (c.shown) {
            EXPECT_EQ(p.lblTitlePhoto->text(), *c.description);
        }
        rendered.push_back(QImage::fromData(bytesOf(*assets->lastAssetPath())));
    }
    ASSERT_FALSE(rendered[0].isNull());
    EXPECT_NE(rendered[0], rendered[1]) << "the shown title is drawn into the photo";
}

TEST_F(CaptureFlowTest, TheAlbumPhotoCarriesTheFixTheHeadingAsShownAndTheDescription)
{
    open();
    fix(47.3769, 8.5417);
    for (const bool trueNorth : {true, false}) {
        SCOPED_TRACE(trueNorth);
        AppManager::sharedInstance()->setIsTrueNorth(trueNorth);
        auto info = std::make_unique<CompassInfo>();
        info->setMagneticHeading(120);
        info->setTrueHeading(122.5);
        headings.push_back(std::move(info));
        screen->updatedCompassInfoReceived(headings.back().get());
        fs::remove_all(album());
        takePhoto("Lake view");

        const auto stored = filesIn(album());
        ASSERT_EQ(stored.size(), 1u);
        const auto tags = tagsOf(bytesOf(stored[0]));
        EXPECT_EQ(tags.at("Exif.GPSInfo.GPSLatitudeRef"), "N");
        EXPECT_EQ(tags.at("Exif.GPSInfo.GPSLatitude"), "47/1 22/1 368400/10000");
        EXPECT_EQ(tags.at("Exif.GPSInfo.GPSAltitude"), "42000/100");
        EXPECT_EQ(tags.at("Exif.GPSInfo.GPSImgDirectionRef"), trueNorth ? "T" : "M");
        EXPECT_EQ(tags.at("Exif.GPSInfo.GPSImgDirection"), trueNorth ? "12250/100" : "12000/100");
        EXPECT_EQ(tags.at("Exif.GPSInfo.GPSDateStamp"), "2025:12:20");
        EXPECT_EQ(tags.at("Exif.GPSInfo.GPSTimeStamp"), "12/1 0/1 0/1000");
        EXPECT_TRUE(tags.contains("Exif.GPSInfo.GPSHPositioningError"));
        EXPECT_EQ(tags.at("Exif.Photo.DateTimeOriginal"), "2025:12:20 13:00:00") << "local time in Zurich";
        EXPECT_EQ(tags.at("Exif.Image.ImageDescription"), "Lake view");
    }
}

// Made-up readings never pass for real in a stamped photo.
TEST_F(CaptureFlowTest, APhotoOfMadeUpReadingsSaysDemoInItsStampAndTags)
{
    services.cameraStandIn = true;
    open();
    fix(47.3769, 8.5417);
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
    camera->stopCameraCapture();
    v().controls->captureButton().tap();
    loop.runPending();
    CaptureDialog* dialog = flow().presentedDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Error");
    EXPECT_EQ(dialog->textField(), nullptr);
    EXPECT_TRUE(assets->allAssetPathsCache().empty());
    EXPECT_TRUE(filesIn(library()).empty());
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
    time.setText("");
    loop.advance(1s);
    EXPECT_FALSE(time.text().isEmpty()) << "the loop sets the time again each second";

    v().controls->captureButton().tap();
    EXPECT_FALSE(screen->isCapturing());
    EXPECT_TRUE(flow().recordingIndicator().isHidden());
    EXPECT_EQ(time.text(), "00:00:00");
    loop.advance(2s);
    EXPECT_EQ(time.text(), "00:00:00") << "the loop ended with the recording";
}

}  // namespace
