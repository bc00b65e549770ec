#include "app/WindowedApp.h"

#include "platform/AppDirectories.h"
#include "platform/LocationAuthorization.h"
#include "platform/Log.h"
#include "platform/QtRunLoop.h"
#include "ui/main/AppDelegate.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPixmap>
#include <QUrl>

#include <chrono>
#include <cstdlib>

namespace {

void openSettingsFolder()
{
    const std::string folder = platform::configHome().string();
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

}  // namespace

int runWindowedApp(int argc, char** argv, const WindowedAppOptions& options)
{
    if (options.screenshotFile)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    platform::QtRunLoop loop;
    platform::setMainRunLoop(&loop);
    platform::setApplicationSettingsOpener(openSettingsFolder);

    int status = 0;
    {
        AppDelegate delegate(options.mapsAPIKey);
        delegate.application();
        if (options.screenshotFile) {
            const auto after = std::chrono::duration_cast<platform::RunLoop::Duration>(
                std::chrono::duration<double>(options.afterSeconds));
            loop.scheduleAfter(after, [&] {
                const QPixmap picture = delegate.window()->grab();
                if (!picture.save(QString::fromStdString(*options.screenshotFile), "PNG")) {
                    platform::log("screenshot: cannot write " + *options.screenshotFile);
                    status = 1;
                }
                application.quit();
            });
        }
        const int exitCode = application.exec();
        if (status == 0)
            status = exitCode;
    }
    platform::setMainRunLoop(nullptr);
    return status;
}
