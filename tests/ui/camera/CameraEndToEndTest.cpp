// The camera screen on a movie file as its camera, through the real chain,
// library and album: a photo and a two-second video, found again.
#include "CameraScreenFixture.h"
#include "media/HKFileUtility.h"
#include "platform/camera/videofile/VideoFileCameraSource.h"
#include "tests/support/FileText.h"
#include "ui/camera/CaptureFlow.h"
#include "ui/camera/GalleryGridView.h"
#include "ui/camera/GalleryPhotoView.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QImage>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Plays nothing; remembers the file it was given.
class FakePlayer : public GalleryVideoPlayer {
public:
    // The view is a child of parent, which deletes it. The path goes into a string owned by the
    // fixture, so a test can see what is playing without reaching the player inside the gallery.
    explicit FakePlayer(QWidget* parent, std::string& playing) : view_(new QWidget(parent)), playing_(playing) {}
    QWidget* view() override { return view_; }
    void play(const std::string& path) override { playing_ = path; }
    void stop() override { playing_.clear(); }
    void togglePause() override {}
    std::string path() const override { return playing_; }
    void setFailureAction(std::function<void()>) override {}

private:
    QWidget* view_;
    std::string& playing_;
};

// The length as the container reports it, or -1 if the file cannot be opened or read. FFmpeg
// counts duration in units of 1 / AV_TIME_BASE second, so 2,000,000 gives 2.0. A failed open
// leaves no context to close.
double secondsOf(const fs::path& movie)
{
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, movie.c_str(), nullptr, nullptr) < 0)
        return -1;
    double seconds = -1;
    if (avformat_find_stream_info(input, nullptr) >= 0)
        seconds = double(input->duration) / AV_TIME_BASE;
    avformat_close_input(&input);
    return seconds;
}

// The order is whatever the file system gives, so a caller that needs one must make it.
std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    return files;
}

// The mean grey of the picture, from 0 for black to 255 for white. A null image skips the loops
// and gives 0 in place of a division by zero.
double meanLevel(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            sum += grey.constScanLine(y)[x];
    return grey.isNull() ? 0 : sum / (grey.width() * grey.height());
}

class CameraEndToEndTest : public CameraScreenTest {
protected:
    // The one-second clip, played round: its 1080-pixel rows are no whole
    // number of the decoder's blocks, so its frames come padded.
    CameraEndToEndTest()
    {
        // Installed before the screen is opened, which is when a source is asked for. Ownership
        // goes to the caller of the factory; fileCamera just points at the latest source made.
        services.cameraSources = [this](platform::CapturePreset preset, platform::CameraPosition position) {
            auto made = std::make_unique<platform::VideoFileCameraSource>(
                loop, FIXTURES_DIR "/media/video-h264-aac-1s-1080x720.mp4", preset, position);
            fileCamera = made.get();
            return made;
        };
    }

    // Takes the screen through its appearance calls in order, then runs the pending work so that
    // the camera has started or failed on return. The services are handed over here, so a test
    // must change them before this call.
    CameraViewController& openWithPlayer()
    {
        screen = std::make_unique<CameraViewController>(
            testsupport::testHubParts(services), *assets,
            [this](QWidget* parent) { return std::make_unique<FakePlayer>(parent, playing); });
        screen->view();
        screen->viewWillAppear();
        screen->viewDidAppear();
        loop.runPending();
        return *screen;
    }

    // One frame interval on the clock, and the movie's next picture through
    // the chain to the preview (and to a recording, if one runs).
    void nextFrame()
    {
        // A picture has arrived when the preview shows one stamped with the present loop time, so
        // the clock moves once and then stands until the chain has caught up. A failed ASSERT
        // leaves just this method, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        loop.advance(fileCamera->frameInterval());
        ASSERT_TRUE(loop.runUntil([this] {
            const platform::SharedFrame& shown = screen->views().baseView->shownFrame();
            return shown && shown->time == loop.now();
        }));
    }

    void frames(platform::RunLoop::Duration span)
    {
        // Runs whole frame intervals, so it can pass the end by less than one of them.
        for (const auto end = loop.now() + span; loop.now() < end;)
            ASSERT_NO_FATAL_FAILURE(nextFrame());
    }

    platform::VideoFileCameraSource* fileCamera = nullptr;
    std::string playing;
};

TEST_F(CameraEndToEndTest, APhotoAndATwoSecondVideoEndUpInTheLibraryWithThumbnailsAndInTheAlbum)
{
    CameraViewController& vc = openWithPlayer();
    ASSERT_NE(fileCamera, nullptr);
    ASSERT_FALSE(fileCamera->failure());
    fix(47.3769, 8.5417);
    heading(120);
    ASSERT_NO_FATAL_FAILURE(frames(200ms));
    NightVisionControlsView& controls = *vc.views().controls;

    // The photo needs a picture from the camera after the tap, so one frame is played before the
    // loop runs until the dialog shows. The library is checked once that dialog has been answered.
    controls.captureButton().tap();
    ASSERT_NO_FATAL_FAILURE(nextFrame());
    ASSERT_TRUE(loop.runUntil([&] { return vc.captureFlow()->presentedDialog() != nullptr; }));
    ASSERT_TRUE(vc.captureFlow()->presentedDialog()->tapButton("Skip"));
    loop.runPending();
    ASSERT_EQ(assets->allAssetPathsCache().size(), 1u);
    EXPECT_FALSE(fileCamera->isPaused()) << "the preview runs again after the store";

    vc.controls()->captureModeVideo();
    controls.captureButton().tap();
    ASSERT_TRUE(vc.isCapturing());
    EXPECT_FALSE(vc.captureFlow()->recordingIndicator().isHidden());
    ASSERT_NO_FATAL_FAILURE(frames(2s));
    controls.captureButton().tap();
    EXPECT_FALSE(vc.isCapturing());
    EXPECT_TRUE(vc.captureFlow()->recordingIndicator().isHidden());
    EXPECT_EQ(controls.lblTime().text(), "00:00:00");
    // Saved once the encoder is done: the temporary movie goes last.
    const fs::path temporary = vc.cameraController()->moviePath();
    EXPECT_EQ(temporary.parent_path(), services.folders.documents);
    ASSERT_TRUE(loop.runUntil([&] { return !fs::exists(temporary); }, 60s));
    EXPECT_TRUE(alerts.alerts.empty());

    const std::vector<std::string> library = assets->allAssetPathsCache();
    ASSERT_EQ(library.size(), 2u);
    EXPECT_TRUE(library[0].ends_with(".jpeg"));
    EXPECT_TRUE(library[1].ends_with(".m4v"));
    EXPECT_NEAR(secondsOf(library[1]), 2.0, 0.1);
    for (const std::string& path : library) {
        SCOPED_TRACE(path);
        const QImage thumbnail(QString::fromStdString(*HKFileUtility::getThumbNailForPath(path)));
        ASSERT_FALSE(thumbnail.isNull());
        EXPECT_GT(meanLevel(thumbnail), 10) << "the clip's picture, not black";
    }
    EXPECT_EQ(QImage(QString::fromStdString(library[0])).size(), QSize(750, 1334)) << "two pixels a point at least";

    std::vector<fs::path> album = filesIn(services.folders.album.get());
    ASSERT_EQ(album.size(), 2u);
    // Puts the photo first and the video second, as in the library, since the folder listing has
    // no fixed order.
    std::partition(album.begin(), album.end(), [](const fs::path& file) { return file.extension() != ".m4v"; });
    EXPECT_EQ(album[1].extension(), ".m4v");
    // The album's video must be a byte-for-byte copy of the library's; the photo is compared by
    // its size in pixels.
    EXPECT_EQ(testsupport::readText(album[1]), testsupport::readText(library[1]));
    EXPECT_EQ(QImage(QString::fromStdString(album[0].string())).size(), QSize(750, 1334)) << album[0];

    // A second appearance, as on return to the screen, after which the preview must hold a picture
    // that opens the gallery when tapped.
    vc.viewWillAppear();
    EXPECT_TRUE(vc.views().previewImageView->hasImage());
    vc.views().previewImageView->tap();
    GalleryViewer* gallery = vc.presentedGallery();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(playing, library[1]) << "the gallery opens on the newest, the video, and plays it";
    gallery->showOverview();
    ASSERT_EQ(gallery->overview().tileCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_FALSE(gallery->overview().tile(i)->image().isNull()) << i;
    gallery->close();
}

}  // namespace

TEST_F(CameraEndToEndTest, AFileThatIsNoMovieSaysSoOnThePicture)
{
    // Replaces the fixture's factory before the screen is opened. fileCamera stays null here, so
    // nextFrame() and frames() cannot be used, and the failure has to show on the preview from
    // opening alone.
    services.cameraSources = [this](platform::CapturePreset preset, platform::CameraPosition position) {
        return std::make_unique<platform::VideoFileCameraSource>(loop, FIXTURES_DIR "/media/PROVENANCE.md", preset,
                                                                 position);
    };
    CameraViewController& vc = openWithPlayer();
    const QString shown = vc.views().baseView->unavailableText();
    EXPECT_TRUE(shown.startsWith("Camera unavailable\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("not a movie")) << shown.toStdString();
}
