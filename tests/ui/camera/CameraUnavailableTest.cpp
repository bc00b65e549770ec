// A movie file as the camera that will not play, or stops playing: each
// way it fails is logged once, said on the camera screen's picture, and
// named in the main screen's status strip.
#include "CameraScreenFixture.h"
#include "platform/camera/videofile/VideoFileCameraSource.h"
#include "tests/support/LogCapture.h"
#include "ui/main/NavigationController.h"

#include <QStringList>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kClip = FIXTURES_DIR "/media/video-h264-aac-1s-1080x720.mp4";
const fs::path kLongClip = FIXTURES_DIR "/media/video-h264-aac-15s-320x240.mp4";
const QString kGap = QString::fromUtf8(" \u00B7 ");

void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::string head(const fs::path& file, std::size_t bytes)
{
    std::ifstream in(file, std::ios::binary);
    std::string read(bytes, '\0');
    in.read(read.data(), std::streamsize(bytes));
    return read;
}

// One grey picture of a size past the largest taken, in the simplest movie
// format FFmpeg reads.
std::string tooWideMovie()
{
    constexpr int width = 16385, height = 8;
    const std::size_t chroma = std::size_t((width + 1) / 2) * ((height + 1) / 2);
    return "YUV4MPEG2 W16385 H8 F30:1 Ip A1:1 C420jpeg\nFRAME\n" +
           std::string(std::size_t(width) * height + 2 * chroma, char(128));
}

std::string randomBytes()
{
    std::mt19937 bits(22);
    std::string bytes(1 << 16, '\0');
    std::generate(bytes.begin(), bytes.end(), [&] { return char(bits()); });
    return bytes;
}

struct Case {
    const char* name;
    // Puts what the camera is given at `file`.
    void (*make)(const fs::path& file);
    // Part of the reason given.
    const char* reason;
    // The file plays at first, and is then emptied under the player, as a
    // card pulled out would leave it.
    bool vanishesWhilePlaying = false;
};

const Case kCases[] = {
    {"Fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a readable regular file"},
    {"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
     "not a readable regular file"},
    {"MissingFile", [](const fs::path&) {}, "not a readable regular file"},
    {"TextFile", [](const fs::path& file) { write(file, "this is not a movie\n"); }, "not a movie"},
    {"RandomBytes", [](const fs::path& file) { write(file, randomBytes()); }, "not a movie"},
    // Its index is at the end.
    {"TruncatedMovie", [](const fs::path& file) { write(file, head(kLongClip, 4096)); }, "not a movie"},
    {"TooWideMovie", [](const fs::path& file) { write(file, tooWideMovie()); }, "unusable picture size"},
    {"Vanished", [](const fs::path& file) { fs::copy_file(kClip, file); }, "no picture", true},
};

class CameraUnavailableTest : public CameraScreenTest, public ::testing::WithParamInterface<Case> {
protected:
    CameraUnavailableTest()
    {
        services.cameraName = "movie " + movie.string();
        services.cameraSources = [this](platform::CapturePreset preset, platform::CameraPosition position) {
            auto made = std::make_unique<platform::VideoFileCameraSource>(loop, movie.string(), preset, position);
            fileCamera = made.get();
            return made;
        };
        services.locationStatus = [] {
            return platform::LocationStatus{"demo", platform::LocationStatus::State::Fix, true};
        };
    }

    // Frame by frame on the clock, until the picture says the camera is
    // unavailable or `frames` have gone by.
    void play(CameraViewController& camera, int frames)
    {
        const CameraPreviewView& preview = *camera.views().baseView;
        for (int i = 0; i < frames && preview.unavailableText().isEmpty(); ++i) {
            loop.advance(std::max<platform::RunLoop::Duration>(fileCamera->frameInterval(), 1ms));
            loop.runUntil([&] {
                return !preview.unavailableText().isEmpty() ||
                       (preview.shownFrame() && preview.shownFrame()->time == loop.now());
            });
        }
    }

    const fs::path movie = home / "movie.mp4";
    platform::VideoFileCameraSource* fileCamera = nullptr;
};

TEST_P(CameraUnavailableTest, IsLoggedOnceShownOnThePictureAndNamedInTheStatusStrip)
{
    GetParam().make(movie);
    testsupport::LogCapture log;
    NavigationController navigation(std::make_unique<ViewController>(services));
    ViewController& main = *navigation.topViewController();
    main.setCameraScreenMaker([this] { return makeScreen(); });
    main.views().btnCamera->tap();
    CameraViewController& camera = *main.cameraController();
    loop.runPending();
    if (GetParam().vanishesWhilePlaying) {
        play(camera, 10);
        ASSERT_TRUE(camera.views().baseView->unavailableText().isEmpty()) << "plays at first";
        ASSERT_NE(camera.views().baseView->shownFrame(), nullptr);
        fs::resize_file(movie, 0);
    }
    play(camera, 200);

    const QString shown = camera.views().baseView->unavailableText();
    EXPECT_TRUE(shown.startsWith("Camera unavailable\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(GetParam().reason)) << shown.toStdString();
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("Camera unavailable: "); }),
              1);

    camera.views().btnBack->tap();
    loop.advance(1s);
    const QStringList strip = main.views().lblSourceStatus->text().split(QChar::LineSeparator);
    ASSERT_EQ(strip.size(), 2);
    EXPECT_TRUE(strip[1].startsWith("movie ")) << strip[1].toStdString();
    EXPECT_TRUE(strip[1].endsWith(kGap + "unavailable")) << strip[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, CameraUnavailableTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
