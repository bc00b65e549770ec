// The camera alone, as the camera screen opens it, with no screen and no
// filters: the decode-only case of tools/measure-camera-cpu.
//     camera_source_probe [fieldcompass options...]
// It opens the camera that --camera names at the camera screen's preset,
// held upright, takes every frame and drops it, for --after seconds, then
// prints how many frames came ("frames N").
#include "app/AppServices.h"
#include "app/CommandLine.h"
#include "platform/HeadlessRunLoop.h"
#include "platform/SharedServices.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.error) {
        std::fprintf(stderr, "camera_source_probe: %s\n", line.error->c_str());
        return 2;
    }
    platform::HeadlessRunLoop loop;
    AppServices app(line, {}, loop);
    const platform::SharedServicesScope shared(app.services());
    const std::unique_ptr<platform::CameraSource> camera =
        app.services().makeCameraSource(platform::CapturePreset::Preset1280x720, platform::CameraPosition::Back);
    camera->setOutputImageOrientation(platform::ImageOrientation::Portrait);
    std::atomic<long> frames{0};
    camera->setFrameHandler([&frames](const platform::SharedFrame&) { ++frames; });
    camera->startCameraCapture();
    loop.scheduleAfter(std::chrono::duration_cast<platform::RunLoop::Duration>(
                           std::chrono::duration<double>(line.screenshotAfterSeconds)),
                       [&loop] { loop.quit(); });
    loop.run();
    camera->stopCameraCapture();
    std::printf("frames %ld\n", frames.load());
    return 0;
}
