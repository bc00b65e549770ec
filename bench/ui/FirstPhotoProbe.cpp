// One photo in a fresh process, for the first-photo benchmark: opens the
// camera screen offscreen, waits the pause given in milliseconds (the loops
// running, as the app's would), then prints the milliseconds from the tap
// of the capture button to the stored photo.
#include "bench/ui/CameraScreenRig.h"
#include "platform/Log.h"

#include <QApplication>
#include <QThreadPool>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    platform::setLogSink([](const std::string&) {});
    const auto pause = std::chrono::milliseconds(argc > 1 ? std::atoi(argv[1]) : 0);

    benchrig::CameraScreenRig rig;
    const platform::VideoFrame frame = benchrig::cameraFrame();
    // The screen is painted before it can be tapped, and the loop runs
    // until the tap.
    const auto end = std::chrono::steady_clock::now() + pause;
    do {
        QApplication::processEvents();
        rig.fakes.loop.runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
    const auto tap = std::chrono::steady_clock::now();
    if (!benchrig::takePhoto(rig, frame) || rig.assets.allAssetPathsCache().size() != 1)
        return 1;
    std::printf("%.3f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tap).count());
    return 0;
}
