// The windowed app as the program runs it, with probes for the measuring
// scripts in tools/:
//     app_probe [--tap-arc] [--first-paint] [fieldcompass options...]
// --tap-arc marks the heading once the launch is done, so the arc and its
// marker turn with the card; --first-paint prints the monotonic clock in
// nanoseconds ("first-paint NS") once the window's first frame is painted,
// then quits. At the end it prints the process's own CPU time in seconds
// ("cpu-seconds S"), all its threads together.
#include "app/CommandLine.h"
#include "app/WindowedApp.h"
#include "bench/ui/ProcessCpu.h"
#include "ui/main/AppDelegate.h"
#include "ui/main/MainWindow.h"
#include "ui/main/NavigationController.h"
#include "ui/main/ViewController.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Reports the first paint once the sweep it belongs to has finished.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::printf("first-paint %lld\n", monotonicNanoseconds());
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    bool tapArc = false;
    bool firstPaint = false;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--tap-arc")
            tapArc = true;
        else if (argument == "--first-paint")
            firstPaint = true;
        else
            rest.push_back(argument);
    }
    CommandLine line = parseCommandLine(rest);
    if (line.error) {
        std::fprintf(stderr, "app_probe: %s\n", line.error->c_str());
        return 2;
    }
    if (firstPaint && !line.screenshotFile) {
        // Offscreen, with a screenshot far enough off that the paint comes first.
        line.screenshotFile = "/dev/null";
        line.screenshotAfterSeconds = 30;
    }
    FirstPaint painted;
    int qtArgc = 1;
    const int status = runWindowedApp(qtArgc, argv, line, [&](AppDelegate& delegate) {
        if (firstPaint)
            qApp->installEventFilter(&painted);
        if (tapArc)
            delegate.window()->rootViewController()->viewControllers().front()->btnShowArcTap(nullptr);
    });
    std::printf("cpu-seconds %.3f\n", processCpuSeconds());
    return status;
}
