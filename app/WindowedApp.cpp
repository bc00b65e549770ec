#include "app/WindowedApp.h"

#include "app/AppServices.h"
#include "app/Desktop.h"
#include "app/PhotoShot.h"
#include "app/QuitOnSignals.h"
#include "app/TrackRecording.h"
#include "camera/CameraController.h"
#include "platform/Log.h"
#include "platform/SharedServices.h"
#include "platform/logind/LogindSleepInhibitor.h"
#include "platform/qt/QtRunLoop.h"
#include "ui/camera/CameraViewController.h"
#include "ui/camera/NightVisionControls.h"
#include "ui/main/AlertView.h"
#include "ui/main/AppDelegate.h"
#include "ui/main/GoogleMapView.h"
#include "ui/main/MapPresenter.h"
#include "ui/main/ScreenFollowing.h"
#include "ui/main/ViewController.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QPixmap>
#include <QThreadPool>
#include <QUrl>

#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

void openFolder(const std::filesystem::path& folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
}

// The camera's messages, over whatever the window shows.
class WindowAlerts : public AlertPresenter {
public:
    explicit WindowAlerts(AppDelegate& delegate) : delegate_(delegate) {}
    void showAlert(const std::string& title, const std::string& message, const std::string& cancelButton) override
    {
        auto* alert = new AlertView(QString::fromStdString(title), QString::fromStdString(message), nullptr,
                                    QString::fromStdString(cancelButton), {});
        alert->show(delegate_.window()->rootViewController()->view());
    }

private:
    AppDelegate& delegate_;
};

// The panel opened and the mode's button tapped, as the user would.
void chooseNightVisionMode(CameraViewController& camera, int mode)
{
    NightVisionControlsView& controls = *camera.views().controls;
    controls.btnColorCamera().tap();
    PointButton* const buttons[] = {&controls.btnNorm(), &controls.btnHigh(), &controls.btnMax()};
    buttons[mode]->tap();
}

// The command line's tab and map, as the user's taps would set them.
void applyStartView(ViewController& vc, const CommandLine& line)
{
    const MainScreenViews& v = vc.views();
    if (line.mapProvider)
        vc.btnChangeMapType(*line.mapProvider == CommandLine::MapProvider::Google ? v.btnGoogleMap : v.btnIosMap);
    if (line.mapType && vc.isGoogleMap())
        v.googleMap->setMapType(*line.mapType);
    else if (line.mapType)
        v.map->setMapType(*line.mapType);
    if (line.tab)
        vc.btnTabTap(*line.tab == CommandLine::Tab::Map       ? v.btnMap
                     : *line.tab == CommandLine::Tab::Weather ? v.btnWeather
                                                              : v.btnCompass);
    if (line.screenName == CommandLine::ScreenName::Camera || line.photoFile)
        vc.btnCameraTap(v.btnCamera);
    if (line.nvMode && vc.cameraController())
        chooseNightVisionMode(*vc.cameraController(), *line.nvMode);
}

// A recording still running when the window closes is stopped, and one
// stopped just before may still be saving: the quit lets their movies reach
// the library and the album first, for this long at most.
constexpr auto kSaveAtQuit = std::chrono::seconds(5);

void finishSaves(AppDelegate& delegate)
{
    const CameraViewController* screen =
        delegate.window()->rootViewController()->topViewController()->cameraController();
    CameraController* camera = screen ? screen->cameraController() : nullptr;
    if (!camera)
        return;
    QEventLoop saving;
    camera->whenSaved(kSaveAtQuit, [&saving] { saving.quit(); });
    saving.exec();
}

}  // namespace

int runWindowedApp(int argc, char** argv, const CommandLine& line, const std::function<void(AppDelegate&)>& launched)
{
    if (line.screenshotFile || line.photoFile)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // fontconfig reads its configuration (some 5 ms) at the first text the
    // window lays out; read here on a thread of its own, it is ready by then.
    std::jthread fontConfiguration([] { FcInit(); });
    QApplication application(argc, argv);
    // Wayland shells find the window's name and icon by the installed .desktop file's name.
    QGuiApplication::setDesktopFileName(QStringLiteral(FIELDCOMPASS_APP_ID));
    const QuitOnSignals quitOnSignals(application);
    // Qt's raster engine splits large fills over its global pool; on a
    // many-core machine the hand-offs cost more CPU than the split saves
    // time for a screen this size, so fills run on one helper at a time.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    platform::QtRunLoop loop;
    AppServices app(line, serviceSettingsFor(line), loop);
    const WindowFit fit = fitWindow(displaySeen(), line.screen);
    app.services().screen = fit.screen;
    const std::filesystem::path settingsFolder = app.services().folders.config;
    app.services().openApplicationSettings = [settingsFolder] { openFolder(settingsFolder); };
    platform::SharedServicesScope shared(app.services());
    platform::LogindSleepInhibitor sleepInhibitor;
    TrackRecording tracks(app.services(), sleepInhibitor);

    int status = 0;
    {
        AppDelegate delegate(app.hubParts(), desktop(app.services(), fit, {tracks.store(), tracks.recorder()}),
                             tracks.recorder());
        WindowAlerts alerts(delegate);
        // Closed before the delegate: the controller draws into the camera
        // screen's view, which the delegate's window owns.
        CameraController::SharedScope camera(
            [&] { return std::make_unique<CameraController>(app.services(), delegate.allAssetPathsCache(), alerts); });
        delegate.application();
        std::optional<ScreenFollowing> following;
        if (fit.shape == WindowFit::Shape::Window)
            following.emplace(*delegate.window(), loop, app.services().screen);
        ViewController& main = *delegate.window()->rootViewController()->topViewController();
        applyStartView(main, line);
        if (line.mapZoom)
            loop.scheduleAfter(MapPresenter::kFirstZoomDelay, [&main, zoom = *line.mapZoom] {
                main.views().googleMap->animateToZoom(static_cast<float>(zoom));
            });
        if (launched)
            launched(delegate);
        const auto after = std::chrono::duration_cast<platform::RunLoop::Duration>(
            std::chrono::duration<double>(line.screenshotAfterSeconds));
        std::optional<PhotoShot> photo;
        if (line.photoFile) {
            photo.emplace(loop, *delegate.window()->rootViewController()->topViewController()->cameraController(),
                          delegate.allAssetPathsCache(), *line.photoFile, [&](bool written) {
                              status = written ? 0 : 1;
                              application.quit();
                          });
            loop.scheduleAfter(after, [&] { photo->take(line.holdOrientation); });
        }
        if (line.screenshotFile) {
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
        finishSaves(delegate);
        if (status == 0)
            status = exitCode;
    }
    return status;
}
