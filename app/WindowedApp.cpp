#include "app/WindowedApp.h"

#include "app/AppServices.h"
#include "platform/LocationAuthorization.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/qt/QtRunLoop.h"
#include "platform/SharedServices.h"
#include "ui/main/AppDelegate.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPixmap>
#include <QThreadPool>
#include <QUrl>

#include <chrono>
#include <cstdlib>

namespace {

void openFolder(const std::filesystem::path& folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
}

}  // namespace

int runWindowedApp(int argc, char** argv, const CommandLine& line, const std::function<void(AppDelegate&)>& launched)
{
    if (line.screenshotFile)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    // Qt's raster engine splits large fills over its global pool; on a
    // many-core machine the hand-offs cost more CPU than the split saves
    // time for a screen this size, so fills run on one helper at a time.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    platform::QtRunLoop loop;
    platform::setMainRunLoop(&loop);
    AppServices app(line, serviceSettingsFor(line), loop);
    const std::filesystem::path settingsFolder = app.services().folders.config;
    app.services().openApplicationSettings = [settingsFolder] { openFolder(settingsFolder); };
    platform::SharedServicesScope shared(app.services());
    platform::setMainScreen(line.screen);
    platform::setApplicationSettingsOpener(app.services().openApplicationSettings);

    int status = 0;
    {
        AppDelegate delegate(app.services(), app.weather());
        delegate.application();
        if (launched)
            launched(delegate);
        if (line.screenshotFile) {
            const auto after = std::chrono::duration_cast<platform::RunLoop::Duration>(
                std::chrono::duration<double>(line.screenshotAfterSeconds));
            loop.scheduleAfter(after, [&] {
                const QPixmap picture = delegate.window()->grab();
                if (!picture.save(QString::fromStdString(*line.screenshotFile), "PNG")) {
                    platform::log("screenshot: cannot write " + *line.screenshotFile);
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
