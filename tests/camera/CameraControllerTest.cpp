/*
 * Drives a CameraController through its public calls and checks what reaches the devices, the
 * preview, the alerts, the log and the disk. Rig puts the controller on fake devices and on a loop
 * whose clock the tests advance. Frames enter by push and pass the filter chain on their way to
 * the preview. Recordings write real movies into a temporary folder, and their saves go on after
 * recordVideo has returned, so those tests wait for a visible result before they look at the
 * files.
 */
#include "CameraControllerFakes.h"
#include "CameraTestFrames.h"
#include "camera/CameraController.h"
#include "camera/MicrophoneFeed.h"
#include "camera/RecordingTime.h"
#include "camera/TemporaryMovies.h"
#include "media/AssetCache.h"
#include "media/JpegCodec.h"
#include "platform/CameraBackend.h"
#include "platform/SharedServices.h"
#include "tests/support/BusyWorkers.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace cameratest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty, so two missing files would compare equal. Assert
// that both exist before comparing them.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// With the error code a missing folder gives an empty list instead of an exception, which lets a
// test poll for a folder that the save has yet to create. The order of the entries is unspecified.
std::vector<fs::path> filesIn(const fs::path& folder, const std::string& extension)
{
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().extension() == extension)
            found.push_back(entry.path());
    return found;
}

// The pictures of the movie's video stream; -1 when it does not open.
int videoFramesOf(const fs::path& movie)
{
    // A null context makes avformat_open_input allocate one. It frees that again when it fails, so
    // the early return has nothing to close.
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, movie.c_str(), nullptr, nullptr) < 0)
        return -1;
    int frames = -1;
    // The stream details are read first, since the choice of the best stream depends on them. A
    // failure of either step leaves the count at -1.
    const int video = avformat_find_stream_info(input, nullptr) >= 0
                          ? av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                          : -1;
    if (video >= 0) {
        frames = 0;
        AVPacket* packet = av_packet_alloc();
        while (packet && av_read_frame(input, packet) >= 0) {
            // Packets are counted without decoding them; the comparison adds 1 for the video
            // stream and 0 for the others.
            frames += packet->stream_index == video;
            // av_read_frame hands over a reference with each packet, which would leak if it were
            // not dropped before the next read.
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&input);
    return frames;
}

// Gives -1 when the movie does not open, but 0 when it opens and its streams cannot be read.
int audioStreamsOf(const fs::path& movie)
{
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, movie.c_str(), nullptr, nullptr) < 0)
        return -1;
    int streams = 0;
    if (avformat_find_stream_info(input, nullptr) >= 0)
        for (unsigned i = 0; i < input->nb_streams; ++i)
            streams += input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    avformat_close_input(&input);
    return streams;
}

// A controller on the manual loop with fake devices, its folders in a
// temporary one, the camera initialised into a fake preview.
struct Rig {
    // The services are replaced before the controller is made, so that it finds the fakes. The
    // factories capture this, so a Rig has to stay where it was built.
    explicit Rig(platform::Screen screen = {}, bool flash = true, bool microphone = false)
    {
        services().screen = screen;
        services().folders.documents = folder.path() / "documents";
        services().folders.album = folder.path() / "album";
        // The controller side owns the device; the Rig keeps a plain pointer to steer it. The same
        // pattern serves the torch and the microphone.
        services().cameraSources = [this](CapturePreset preset, CameraPosition position) {
            auto made = std::make_unique<FakeCamera>(test.loop, preset, position);
            camera = made.get();
            return made;
        };
        services().torches = [this, flash] {
            auto made = std::make_unique<FakeTorch>(flash);
            torch = made.get();
            return made;
        };
        // Null stands for a machine without a microphone, where a recording has to work without
        // sound.
        services().audioSources = [this, microphone]() -> std::unique_ptr<platform::AudioSource> {
            if (!microphone)
                return nullptr;
            auto made = std::make_unique<FakeMicrophone>(listening);
            this->microphone = made.get();
            return made;
        };
        controller = std::make_unique<CameraController>(services(), assets, alerts);
        controller->initializeCamera(preview);
    }

    platform::Services& services() { return test.services; }

    // A frame of the camera, taken now on the loop's clock.
    void push(platform::VideoFrame frame)
    {
        // Replaces whatever time the caller's frame carried, so the spacing of frames comes from
        // advancing the loop.
        frame.time = test.loop.now();
        camera->push(std::move(frame));
    }

    // Names the latest recording, also after it has stopped. Starting another changes it, so a
    // test that needs the old path has to copy it first.
    fs::path moviePath() const { return controller->moviePath(); }
    fs::path library() const { return folder.path() / "documents" / "Library"; }

    // A second of frames at 30 a second on the loop's clock, and with a
    // microphone the sound of each thirtieth as it ends.
    void recordASecond()
    {
        // The division gives 33333 microseconds, so the thirty steps add up to 999990 and the last
        // frame lies at 966657. The sound matches the step: 48000 / 30 = 1600 samples. The picture
        // shifts by 4 with each frame, so neighbouring frames differ.
        for (int i = 0; i < 30; ++i) {
            push(frameOf(64, 96, [i](int x, int y) { return Pixel{(x + 4 * i) % 256, y, 90, 255}; }));
            test.loop.advance(std::chrono::microseconds(1'000'000 / 30));
            // The flag is tested instead of the pointer, which is null in a Rig without a
            // microphone and may outlive the device after a stop.
            if (listening)
                microphone->speak({48000, 1, std::vector<int16_t>(1600, int16_t(i % 2 ? 8000 : -8000))});
        }
    }

    // Runs the loop until the condition holds, for at most 20 seconds. A timeout fails the test
    // but leaves just this function, so the caller's next lines still run.
    void waitFor(const std::function<bool()>& done) { ASSERT_TRUE(test.loop.runUntil(done, 20s)); }

    // Members are destroyed from the last to the first. The controller therefore goes first, while
    // the preview, alerts, assets and services it refers to still exist, and the folder goes last,
    // after everything that may write into it. Keep that order when adding members.
    testsupport::TemporaryDirectory folder;
    testsupport::TestServices test;
    platform::SharedServicesScope shared{test.services};
    AssetCache assets;
    FakeAlerts alerts;
    FakePreview preview;
    FakeCamera* camera = nullptr;
    FakeTorch* torch = nullptr;
    // Only while `listening`.
    FakeMicrophone* microphone = nullptr;
    bool listening = false;
    std::unique_ptr<CameraController> controller;
};

TEST(CameraControllerTest, InitialisesTheRearCameraAndTheOneChain)
{
    // A 480-point-high phone screen too: no Linux device has the model text
    // that would pick the high preset there.
    for (const platform::Screen screen : {platform::Screen{}, platform::Screen{320, 480, 2}}) {
        Rig rig(screen);
        FakeCamera& camera = *rig.camera;
        ASSERT_EQ(camera.attached.size(), 1u);
        EXPECT_EQ(camera.attached[0], std::pair(CameraPosition::Back, CapturePreset::Preset1280x720));
        EXPECT_EQ(camera.outputImageOrientation(), platform::ImageOrientation::Portrait);
        EXPECT_FALSE(camera.horizontallyMirrorFrontFacingCamera());
        EXPECT_FALSE(camera.horizontallyMirrorRearFacingCamera());
        EXPECT_TRUE(camera.isRunning());
        // Both ends come from kRear, the format of the device that is attached at the start.
        EXPECT_EQ(rig.controller->isoRange().low, 100);
        EXPECT_EQ(rig.controller->isoRange().high, 1600);
        EXPECT_EQ(rig.controller->nvMode(), 0);
        EXPECT_TRUE(camera.requests.empty()) << "the device stays in automatic exposure";
        EXPECT_FALSE(camera.isExposurePending());

        CameraController& controller = *rig.controller;
        EXPECT_EQ(controller.saturationFilter()->saturation(), 1.0f);
        EXPECT_EQ(controller.transformFilter()->affineTransform(), AffineTransform::scale(1, 1));
        EXPECT_EQ(controller.exposureFilter()->exposure(), 0.0f);
        using Filters = std::vector<std::shared_ptr<ImageFilter>>;
        // The order is saturation, transform, exposure. The last filter has no target while
        // nothing is being recorded or captured.
        EXPECT_EQ(controller.saturationFilter()->targets(), Filters{controller.transformFilter()});
        EXPECT_EQ(controller.transformFilter()->targets(), Filters{controller.exposureFilter()});
        EXPECT_TRUE(controller.exposureFilter()->targets().empty());
        EXPECT_EQ(rig.controller->duration(), "00:00:01") << "no recording yet";
    }
}

TEST(CameraControllerTest, FramesReachThePreviewThroughTheChainAndASlowPreviewDropsThem)
{
    Rig rig;
    rig.controller->exposureFilter()->setExposure(1);
    // Two frames before the loop runs leave one to show. An exposure of 1 is one stop and doubles
    // the channels: 10, 20, 30 become 20, 40, 60, where the older frame would have given 80, 100,
    // 120.
    rig.push(uniformFrame(4, 4, {40, 50, 60, 255}));
    rig.push(uniformFrame(4, 4, {10, 20, 30, 255}));
    EXPECT_TRUE(rig.preview.frames.empty()) << "shown on the main loop";
    rig.test.loop.runPending();
    ASSERT_EQ(rig.preview.frames.size(), 1u);
    EXPECT_EQ(pixelAt(*rig.preview.frames[0], 0, 0), (Pixel{20, 40, 60, 255})) << "the newer frame, with the gain";

    // A refresh must leave the camera running and the chain connected, so the next frame still
    // arrives.
    rig.controller->refreshCamera();
    EXPECT_TRUE(rig.camera->isRunning());
    rig.push(uniformFrame(4, 4, {1, 2, 3, 255}));
    rig.test.loop.runPending();
    EXPECT_EQ(rig.preview.frames.size(), 2u);
}

// One step of an exposure script.
struct Step {
    enum Kind { Mode, Complete, Rotate, FailLock } kind;
    // Read for Step::Mode alone; the other kinds leave it at 0.
    int32_t mode = 0;
};
Step mode(int32_t value) { return {Step::Mode, value}; }
const Step complete{Step::Complete};
const Step rotate{Step::Rotate};
const Step failLock{Step::FailLock};

// The rear range is 1500 wide. 0.333 of it above 100 gives 599.5, where a true third would give
// 600, and 0.8 of it gives 1300.
constexpr float kNormRear = 100 + (1600 - 100) * 0.333f;
constexpr float kHighRear = 100 + (1600 - 100) * 0.8f;
const CustomExposure kNorm{kNormRear, {1, 64}};
const CustomExposure kHigh{kHighRear, {1, 12}};
const CustomExposure kMaxRear{1600, {1, 2}};
const CustomExposure kMaxFront{800, {1, 3}};

TEST(CameraControllerTest, ExposureModesSetTheirValuesAndTheDeviceEndsInTheLastMode)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<CustomExposure> requests;
    };
    // A change of mode while a request is in flight sends nothing at once. On completion the
    // device compares modes: after 1 then 0 it sends kNorm, after 1, 2, 1 it sends nothing more.
    // The front camera's own range would give 50 + 750 * 0.8 = 650 for mode 1, so kHigh with its
    // 1300 after a switch shows that the rear range is kept. A refused lock stores the mode
    // without a request.
    const std::vector<Case> cases = {
        {"0 after creation changes nothing", {mode(0)}, {}},
        {"1 then 0 applies 0.333 of the range and 1/64 s", {mode(1), complete, mode(0), complete}, {kHigh, kNorm}},
        {"the current mode again does nothing", {mode(1), complete, mode(1)}, {kHigh}},
        {"5 is stored and applies nothing; 0 then applies mode 0", {mode(5), mode(0), complete}, {kNorm}},
        {"2 takes the active format's longest and highest", {mode(2), complete}, {kMaxRear}},
        {"2 after a switch takes the front camera's format", {rotate, mode(2), complete}, {kMaxFront}},
        {"the range is the rear camera's, read once", {rotate, mode(1), complete}, {kHigh}},
        {"a mode chosen in flight is committed at completion", {mode(1), mode(0), complete, complete}, {kHigh, kNorm}},
        {"back to the mode in flight: no second commit", {mode(1), mode(2), mode(1), complete}, {kHigh}},
        {"a failed lock leaves it to the next mode", {failLock, mode(1), mode(2), complete}, {kMaxRear}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Rig for each case, because the mode, the requests and the refused locks would
        // carry over.
        Rig rig;
        CameraController& controller = *rig.controller;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Mode:
                controller.setNvMode(step.mode);
                break;
            case Step::Complete:
                rig.camera->completeOldest();
                break;
            case Step::Rotate:
                controller.rotateCamera();
                break;
            case Step::FailLock:
                // Has to come before the step it is meant for, as it spoils the next lock that is
                // tried.
                ++rig.camera->failingLocks;
                break;
            }
        }
        // Fatal, because the loop below indexes both lists by the expected size.
        ASSERT_EQ(rig.camera->requests.size(), c.requests.size());
        for (std::size_t i = 0; i < c.requests.size(); ++i) {
            EXPECT_FLOAT_EQ(rig.camera->requests[i].iso, c.requests[i].iso) << i;
            // Numerator and denominator are compared apart, so an equal time written as 2/128
            // would not pass for 1/64.
            EXPECT_EQ(rig.camera->requests[i].duration.numerator, c.requests[i].duration.numerator) << i;
            EXPECT_EQ(rig.camera->requests[i].duration.denominator, c.requests[i].duration.denominator) << i;
        }
        // A script has to complete what it started; a leftover here means that a request was sent
        // which the table does not list.
        EXPECT_TRUE(rig.camera->completions.empty());
        EXPECT_FALSE(rig.camera->isExposurePending());
    }
    EXPECT_FLOAT_EQ(kNormRear, 599.5f) << "0.333, not a third";
}

TEST(CameraControllerTest, TheTorchFollowsTheStateAndWithoutAFlashOnlyTheStateFlips)
{
    for (const bool flash : {true, false}) {
        SCOPED_TRACE(flash);
        Rig rig({}, flash);
        EXPECT_FALSE(rig.controller->isFlashOn());
        rig.controller->switchFlash();
        EXPECT_TRUE(rig.controller->isFlashOn());
        rig.controller->switchFlash();
        EXPECT_FALSE(rig.controller->isFlashOn());
        // The fake notes a mode even when it has no flash, so the empty list shows that the
        // controller did not call the torch at all.
        const std::vector<platform::TorchMode> expected =
            flash ? std::vector{platform::TorchMode::On, platform::TorchMode::Off} : std::vector<platform::TorchMode>{};
        EXPECT_EQ(rig.torch->modes, expected);
    }
}

TEST(CameraControllerTest, RotatingMirrorsTheFrontCameraAndTakesThePhotoPresetOnATablet)
{
    {
        Rig phone;
        phone.controller->rotateCamera();
        EXPECT_EQ(phone.camera->cameraPosition(), CameraPosition::Front);
        EXPECT_TRUE(phone.camera->horizontallyMirrorFrontFacingCamera());
        EXPECT_EQ(phone.camera->captureSessionPreset(), CapturePreset::Preset1280x720);
        phone.controller->rotateCamera();
        EXPECT_EQ(phone.camera->cameraPosition(), CameraPosition::Back);
        EXPECT_FALSE(phone.camera->horizontallyMirrorRearFacingCamera());
        EXPECT_TRUE(phone.camera->horizontallyMirrorFrontFacingCamera()) << "left for the next switch";
    }
    {
        // A screen of 768 x 1024 points counts as a tablet. The last entry is checked because the
        // first one is the rear camera from the start.
        Rig tablet(platform::Screen{768, 1024, 2});
        tablet.controller->rotateCamera();
        EXPECT_EQ(tablet.camera->attached.back(), std::pair(CameraPosition::Front, CapturePreset::Photo));
    }
    {
        Rig single;
        // Set after the rear camera is attached; it makes the switch fail. The position and the
        // mirroring must then stay as they were, since mirroring belongs to a switch that
        // succeeded.
        single.camera->hasFront = false;
        single.controller->rotateCamera();
        EXPECT_EQ(single.camera->cameraPosition(), CameraPosition::Back);
        EXPECT_FALSE(single.camera->horizontallyMirrorFrontFacingCamera());
    }
}

TEST(CameraControllerTest, ATapFocusesAtItsShareOfThePreviewFrame)
{
    Rig rig;
    ASSERT_TRUE(rig.preview.tap);
    // 8 / 32 = 0.25 and 36 / 48 = 0.75. Dividing by the 64 x 96 pixels instead would give 0.125
    // and 0.375.
    rig.preview.tap(8, 36);  // in a frame of 32 x 48 points
    ASSERT_TRUE(rig.camera->focus);
    EXPECT_DOUBLE_EQ(rig.camera->focus->x, 0.25);
    EXPECT_DOUBLE_EQ(rig.camera->focus->y, 0.75);
}

TEST(CameraControllerTest, AStillCarriesTheZoomAndTheGain)
{
    Rig rig;
    // Grey 50 in the middle half, white outside: zoomed in twice only the
    // middle is left, and one stop of gain makes it 100.
    rig.controller->transformFilter()->setAffineTransform(AffineTransform::scale(2, 2));
    rig.controller->exposureFilter()->setExposure(1);
    std::optional<std::vector<uint8_t>> jpeg;
    std::optional<std::string> error;
    // The request waits for a frame. Its callback runs inside the push below, so the result can be
    // read without running the loop.
    rig.controller->captureImage([&](std::vector<uint8_t> data, std::optional<std::string> why) {
        jpeg = std::move(data);
        error = std::move(why);
    });
    rig.push(frameOf(64, 96, [](int x, int y) {
        // The grey part is 32 x 48 pixels around the centre, which a zoom of 2 spreads over the
        // whole 64 x 96.
        const bool middle = x >= 16 && x < 48 && y >= 24 && y < 72;
        return middle ? Pixel{50, 50, 50, 255} : Pixel{250, 250, 250, 255};
    }));
    ASSERT_TRUE(jpeg);
    EXPECT_FALSE(error);
    const auto image = JpegCodec::decode(*jpeg);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth, 64);
    ASSERT_EQ(image->pixelHeight, 96);
    // Two points near opposite corners and the centre. Without the zoom the corners would be near
    // white, without the gain all three would read about 50. The tolerance of 4 leaves room for
    // the loss in JPEG.
    for (const auto& [x, y] : {std::pair{4, 4}, std::pair{32, 48}, std::pair{59, 91}})
        EXPECT_NEAR(image->plane(0)[y * image->stride(0) + x], 100, 4) << x << "," << y;

    // With the capture stopped no frame will come, so the callback has to run within the call
    // itself, with empty data and a reason.
    rig.camera->stopCameraCapture();
    rig.controller->captureImage([&](std::vector<uint8_t> data, std::optional<std::string> why) {
        jpeg = std::move(data);
        error = std::move(why);
    });
    EXPECT_TRUE(jpeg->empty());
    EXPECT_EQ(error, "capture is not running") << "the camera's error, unchanged";
}

TEST(CameraControllerTest, ARecordingIsSavedToTheLibraryAndTheAlbumAndTheTemporaryRemoved)
{
    testsupport::LogCapture log;
    Rig rig({}, true, true);
    // Sits in the folder where recordings are written, to show that a new one neither takes this
    // name nor overwrites the file.
    const fs::path earlier = rig.folder.path() / "documents" / "Movie.m4v";
    fs::create_directories(earlier.parent_path());
    std::ofstream(earlier) << "an earlier movie";
    FakeImageView thumbnail;

    // The same call starts a recording and, when one is running, stops it.
    rig.controller->recordVideo(thumbnail);
    EXPECT_TRUE(rig.controller->isRecording());
    EXPECT_EQ(rig.moviePath().parent_path(), earlier.parent_path());
    EXPECT_EQ(rig.moviePath().extension(), ".m4v");
    EXPECT_EQ(readFile(earlier), "an earlier movie") << "a file of its own";
    EXPECT_TRUE(rig.listening);
    rig.recordASecond();

    rig.controller->recordVideo(thumbnail);
    EXPECT_FALSE(rig.controller->isRecording());
    EXPECT_FALSE(rig.listening);
    EXPECT_TRUE(rig.camera->isPaused());
    // The temporary goes after the library and the album have their copies, so its absence marks
    // the end of the save. The checks below rely on that.
    rig.waitFor([&] { return !fs::exists(rig.moviePath()); });

    ASSERT_EQ(thumbnail.images.size(), 1u) << "the movie's last frame";
    EXPECT_EQ(thumbnail.images[0].pixelWidth, 64);
    EXPECT_FALSE(rig.camera->isPaused());
    EXPECT_TRUE(rig.alerts.alerts.empty());
    EXPECT_EQ(rig.controller->duration(), "00:00:01");

    const auto stored = filesIn(rig.library(), ".m4v");
    ASSERT_EQ(stored.size(), 1u);
    // The asset cache has to list the stored movie by its full path.
    EXPECT_EQ(rig.assets.allAssetPathsCache(), std::vector{stored[0].string()});
    const auto album = filesIn(rig.folder.path() / "album", ".m4v");
    ASSERT_EQ(album.size(), 1u);
    EXPECT_EQ(readFile(album[0]), readFile(stored[0]));
    EXPECT_EQ(audioStreamsOf(album[0]), 1) << "the microphone is in the movie";
    EXPECT_TRUE(log.contains("AssetURL: file://" + album[0].string()));
    // The album's result is logged with an error text even on success, where it reads (null).
    EXPECT_TRUE(log.contains("Error: (null)"));
}

// A recording started while the last is being saved leaves both movies,
// whole, in the library and the album.
TEST(CameraControllerTest, RecordingAgainAtOnceKeepsBothMovies)
{
    Rig rig;
    FakeImageView thumbnail;
    rig.controller->recordVideo(thumbnail);
    rig.recordASecond();
    rig.controller->recordVideo(thumbnail);
    // Copied before the next start, which gives moviePath a new value.
    const fs::path first = rig.moviePath();
    rig.controller->recordVideo(thumbnail);
    const fs::path second = rig.moviePath();
    EXPECT_NE(first, second);
    EXPECT_FALSE(rig.camera->isPaused()) << "the new recording has frames";
    rig.recordASecond();
    rig.controller->recordVideo(thumbnail);
    // The two saves overlap and may end in either order, so both temporaries are awaited.
    rig.waitFor([&] { return !fs::exists(first) && !fs::exists(second); });

    EXPECT_TRUE(rig.alerts.alerts.empty());
    const auto stored = filesIn(rig.library(), ".m4v");
    const auto album = filesIn(rig.folder.path() / "album", ".m4v");
    ASSERT_EQ(stored.size(), 2u);
    ASSERT_EQ(album.size(), 2u);
    // More than 0 rules out both a movie without pictures and one that does not open, which counts
    // as -1.
    for (const auto& movie : {stored[0], stored[1], album[0], album[1]})
        EXPECT_GT(videoFramesOf(movie), 0) << movie;
}

// The app's quit waits for a stopped recording's save: once told, the
// movie is in the library and the album, and the controller may go.
TEST(CameraControllerTest, AQuitWaitsForTheSaveOfAStoppedRecording)
{
    Rig rig;
    bool told = false;
    // The callback comes through the loop even when there is nothing to wait for, so a caller can
    // rely on whenSaved returning first.
    rig.controller->whenSaved(5s, [&] { told = true; });
    EXPECT_FALSE(told) << "not at once, even with nothing to save";
    rig.test.loop.runPending();
    EXPECT_TRUE(told);

    FakeImageView thumbnail;
    rig.controller->recordVideo(thumbnail);
    rig.recordASecond();
    rig.controller->recordVideo(thumbnail);
    const fs::path temporary = rig.moviePath();
    // Doubles as the signal: it stays empty until the callback runs. The files are counted inside
    // the callback, because a count taken later could include a copy that was still under way when
    // the quit was allowed.
    std::vector<std::size_t> savedWhenTold;
    rig.controller->whenSaved(5s, [&] {
        savedWhenTold = {filesIn(rig.library(), ".m4v").size(), filesIn(rig.folder.path() / "album", ".m4v").size()};
    });
    rig.waitFor([&] { return !savedWhenTold.empty(); });
    EXPECT_EQ(savedWhenTold, (std::vector<std::size_t>{1, 1}));
    EXPECT_FALSE(fs::exists(temporary));
    // Once told, the caller may destroy the controller, and the stored movie must survive that.
    rig.controller.reset();
    EXPECT_EQ(filesIn(rig.library(), ".m4v").size(), 1u);
}

TEST(CameraControllerTest, AQuitStopsARunningRecordingAndWaitsForItsSave)
{
    Rig rig({}, true, true);
    FakeImageView thumbnail;
    rig.controller->recordVideo(thumbnail);
    rig.recordASecond();
    const fs::path temporary = rig.moviePath();
    std::vector<std::size_t> savedWhenTold;
    // Called while the recording still runs. whenSaved stops it before returning, which the next
    // two checks see without running the loop, and then waits as for a recording stopped by hand.
    rig.controller->whenSaved(5s, [&] {
        savedWhenTold = {filesIn(rig.library(), ".m4v").size(), filesIn(rig.folder.path() / "album", ".m4v").size()};
    });
    EXPECT_FALSE(rig.controller->isRecording());
    EXPECT_FALSE(rig.listening);
    rig.waitFor([&] { return !savedWhenTold.empty(); });
    EXPECT_EQ(savedWhenTold, (std::vector<std::size_t>{1, 1}));
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(thumbnail.images.size(), 1u) << "the movie's last frame";
    EXPECT_GT(videoFramesOf(filesIn(rig.library(), ".m4v")[0]), 0);
}

TEST(CameraControllerTest, AQuitGivesUpOnASaveAfterItsBoundAndSaysSo)
{
    testsupport::LogCapture log;
    Rig rig;
    FakeImageView thumbnail;
    rig.controller->recordVideo(thumbnail);
    rig.recordASecond();
    rig.controller->recordVideo(thumbnail);
    // Keeps the workers occupied until the end of the test, so the save stays half done: the
    // library has its copy and the album does not.
    testsupport::BusyWorkers busy(rig.services().work());  // the album's copy waits
    rig.waitFor([&] { return filesIn(rig.library(), ".m4v").size() == 1; });
    bool told = false;
    rig.controller->whenSaved(5s, [&] { told = true; });
    // The bound is tested from both sides: after 4.999 seconds the callback must not have run, and
    // one millisecond later it must have.
    rig.test.loop.advance(5s - 1ms);
    EXPECT_FALSE(told);
    rig.test.loop.advance(1ms);
    EXPECT_TRUE(told);
    EXPECT_TRUE(log.contains("Recordings not saved at quit: 1"));
    // The save is still held up here, as busy lives until the test ends. The controller has to go
    // without waiting for the album's copy.
    rig.controller.reset();
}

// The movie is whole, so it must outlive the next launch's sweep of the
// temporaries that recordings cut short by a kill leave.
TEST(CameraControllerTest, AFailedLibrarySaveIsShownByItsDomainAndReasonAndKeepsTheMovie)
{
    testsupport::LogCapture log;
    Rig rig;
    // Only the parent is created. A plain file then takes the library's name, so the copy fails
    // with the system's "Not a directory".
    fs::create_directories(rig.library().parent_path());
    std::ofstream(rig.library()) << "a file where the library folder belongs";
    FakeImageView thumbnail;
    rig.controller->recordVideo(thumbnail);
    rig.recordASecond();
    rig.controller->recordVideo(thumbnail);
    // Waits for the alert and not for the temporary to vanish, because in this case the movie is
    // kept.
    rig.waitFor([&] { return !rig.alerts.alerts.empty(); });

    ASSERT_EQ(rig.alerts.alerts.size(), 1u);
    EXPECT_EQ(rig.alerts.alerts[0].title, "Error");
    EXPECT_EQ(rig.alerts.alerts[0].message, "MediaLibraryErrorDomain: The movie could not be copied: Not a directory");
    EXPECT_EQ(rig.alerts.alerts[0].button, "OK");
    EXPECT_FALSE(rig.camera->isPaused());
    EXPECT_TRUE(filesIn(rig.folder.path() / "album", ".m4v").empty()) << "nothing goes to the album";

    const fs::path documents = rig.moviePath().parent_path();
    // A limit one hour ahead makes the file old enough for the sweep. That nothing is removed is
    // thus due to its name, which the failed save changed to start with "Unsaved-".
    EXPECT_EQ(removeStaleTemporaryMovies(documents, fs::file_time_type::clock::now() + 1h), 0);
    const auto kept = filesIn(documents, ".m4v");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].filename().string().starts_with("Unsaved-")) << kept[0];
    EXPECT_GT(videoFramesOf(kept[0]), 0) << "the whole movie";
    const auto lines = log.lines();
    // Logged exactly once and with the path after the renaming, so that the line leads to the
    // file.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Movie not in the library, kept at " + kept[0].string()), 1);
}

TEST(CameraControllerTest, AFailedAlbumWriteIsShownAndTheTemporaryRemovedAllTheSame)
{
    Rig rig;
    // The folder itself exists already, so the file can be written without creating anything
    // first.
    std::ofstream(rig.folder.path() / "album") << "a file where the album folder belongs";
    FakeImageView thumbnail;
    rig.controller->recordVideo(thumbnail);
    rig.recordASecond();
    rig.controller->recordVideo(thumbnail);
    rig.waitFor([&] { return !rig.alerts.alerts.empty(); });

    EXPECT_EQ(rig.alerts.alerts[0].title, "Error");
    // Looks for one word, because the rest of the message comes from the system.
    EXPECT_NE(rig.alerts.alerts[0].message.find("album"), std::string::npos) << rig.alerts.alerts[0].message;
    EXPECT_EQ(rig.alerts.alerts[0].button, "OK");
    // The library already holds the movie, so unlike a failed library save this one need not keep
    // the temporary.
    EXPECT_FALSE(fs::exists(rig.moviePath()));
    EXPECT_EQ(filesIn(rig.library(), ".m4v").size(), 1u);
}

TEST(CameraControllerTest, WithoutALastFrameThePreviewStaysPausedUntilTheLibraryIsDone)
{
    testsupport::LogCapture log;
    Rig rig;
    FakeImageView thumbnail;
    rig.controller->recordVideo(thumbnail);
    rig.controller->recordVideo(thumbnail);  // not one frame recorded
    // Either end will do: a movie without frames may be refused with an alert or saved and its
    // temporary removed. What matters here is the preview.
    rig.waitFor([&] { return !rig.alerts.alerts.empty() || !fs::exists(rig.moviePath()); });
    EXPECT_TRUE(thumbnail.images.empty());
    const auto lines = log.lines();
    // Compares the beginning alone, since the reason after the colon is not fixed here.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("Can not generate image for preview error: ");
    }));
    EXPECT_FALSE(rig.camera->isPaused()) << "resumed by the library's completion";
}

// Picks these lines out of the whole log, so a test can demand an exact list and still ignore what
// else was logged.
std::vector<std::string> unavailableLines(const testsupport::LogCapture& log)
{
    std::vector<std::string> found;
    for (const std::string& line : log.lines())
        if (line.starts_with("Camera unavailable"))
            found.push_back(line);
    return found;
}

TEST(CameraControllerTest, ACameraThatFailsIsLoggedOnceWithItsReasonAndShownOnThePicture)
{
    testsupport::LogCapture log;
    Rig rig;
    rig.camera->breakDown("the camera /dev/video0 is gone");
    // A source counts as failed once. The second reason must reach neither the log nor the
    // preview, so both lists below hold just the first.
    rig.camera->breakDown("a second failure of the same source");
    rig.test.loop.runPending();
    EXPECT_EQ(unavailableLines(log), std::vector<std::string>{"Camera unavailable: the camera /dev/video0 is gone"});
    EXPECT_EQ(rig.preview.unavailable, std::vector<std::string>{"the camera /dev/video0 is gone"});
}

TEST(CameraControllerTest, ACameraThatFailedFromTheStartIsLoggedAndShownToo)
{
    testsupport::LogCapture log;
    testsupport::TestServices test;
    // Built by hand instead of with a Rig, whose factory hands out a FakeCamera. This camera has
    // failed before the controller can listen to it, and the reason still has to arrive. The path
    // is mere text and no file is opened.
    test.services.cameraSources = [&test](CapturePreset preset, CameraPosition position) {
        return platform::unavailableCamera(test.loop, preset, position, "not a movie: /tmp/noise.m4v");
    };
    platform::SharedServicesScope shared{test.services};
    AssetCache assets;
    FakeAlerts alerts;
    FakePreview preview;
    // Declared after the services, assets, alerts and preview it refers to, so it is destroyed
    // before them.
    CameraController controller(test.services, assets, alerts);
    controller.initializeCamera(preview);
    test.loop.runPending();
    EXPECT_EQ(unavailableLines(log), std::vector<std::string>{"Camera unavailable: not a movie: /tmp/noise.m4v"});
    EXPECT_EQ(preview.unavailable, std::vector<std::string>{"not a movie: /tmp/noise.m4v"});
}

TEST(CameraControllerTest, RecordingTimeTexts)
{
    // The text counts the seconds begun, the whole seconds plus one: 0.99 gives 1, 59.5 gives 60
    // and so 00:01:00, and 3725 gives 3726, which is 01:02:06. The hours do not wrap and may take
    // three digits.
    const std::pair<double, const char*> cases[] = {
        {0, "00:00:01"},    {0.99, "00:00:01"},   {58.9, "00:00:59"}, {59.5, "00:01:00"},
        {61.2, "00:01:02"}, {3599.5, "01:00:00"}, {3725, "01:02:06"}, {360000, "100:00:01"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(recordingTimeText(seconds), text) << seconds;
}

TEST(CameraControllerTest, MicrophoneChunksAreStampedWithTheirFirstFrame)
{
    const auto arrival = platform::RunLoop::TimePoint{} + 10s;
    // The arrival time belongs to the end of the chunk. 960 samples in 2 channels are 480 frames,
    // 480 / 48000 s is 10 ms, and so the first frame lies 10 ms earlier. Samples are scaled by
    // 32768, which turns 16384 into 0.5.
    const auto samples = MicrophoneFeed::samplesOf({48000, 2, std::vector<int16_t>(960, 16384)}, arrival);
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->format, (AudioFormat{48000, 2}));
    EXPECT_EQ(samples->time, arrival - 10ms) << "480 frames at 48 kHz";
    EXPECT_EQ(samples->samples.size(), 960u);
    EXPECT_FLOAT_EQ(samples->samples[0], 0.5f);
    // A chunk without samples or with a rate of 0 has no length to reckon with, so it gives no
    // result.
    EXPECT_FALSE(MicrophoneFeed::samplesOf({48000, 2, {}}, arrival));
    EXPECT_FALSE(MicrophoneFeed::samplesOf({0, 2, {1, 2}}, arrival));
}

TEST(CameraControllerTest, TheSharedControllerIsMadeOnceForItsScope)
{
    // Outside a SharedScope there is nothing that could make the controller, and the call throws
    // instead of returning null.
    EXPECT_THROW(CameraController::sharedController(), platform::MissingService);
    testsupport::TestServices test;
    // No camera is initialised in this test, so the torch is the one device factory it sets.
    test.services.torches = [] { return std::make_unique<FakeTorch>(false); };
    AssetCache assets;
    FakeAlerts alerts;
    // Atomic because the factory runs on whichever of the two threads asks first.
    std::atomic<int> made = 0;
    {
        CameraController::SharedScope scope([&] {
            ++made;
            return std::make_unique<CameraController>(test.services, assets, alerts);
        });
        CameraController* first = nullptr;
        CameraController* second = nullptr;
        // Two threads ask at about the same time; one of them has to wait for the other's
        // controller instead of making a second one.
        std::thread other([&] { second = CameraController::sharedController(); });
        first = CameraController::sharedController();
        // Joined before second is read, as the other thread writes it.
        other.join();
        EXPECT_EQ(first, second);
        EXPECT_EQ(made, 1);
        {
            // An inner scope hides the outer one and brings it back at its end. The first
            // controller is still alive, so the two addresses cannot be equal by chance.
            CameraController::SharedScope inner(
                [&] { return std::make_unique<CameraController>(test.services, assets, alerts); });
            EXPECT_NE(CameraController::sharedController(), first);
        }
        EXPECT_EQ(CameraController::sharedController(), first);
    }
    // The end of the last scope takes the controller with it, and the call throws as it did at the
    // start.
    EXPECT_THROW(CameraController::sharedController(), platform::MissingService);
}

}  // namespace
