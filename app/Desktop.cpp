/*
 * Supplies the callbacks through which the application delegate reaches the desktop, and describes
 * the primary screen for the window's fit. The callbacks carry what they need with them: the
 * keep-awake object is shared into the first, and the window callback holds the services by
 * reference.
 */
#include "app/Desktop.h"

#include "platform/qt/AwakeWhileInFront.h"
#include "platform/qt/ScreenSaverInhibitor.h"
#include "ui/camera/GalleryQtVideoPlayer.h"
#include "ui/main/GoogleMapView.h"
#include "ui/main/MainWindowFactory.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The screen saver held off while the application is in front, from the
// launch on; let go, and no longer followed, when the launch's parts go.
class KeepAwake {
public:
    KeepAwake() : awake_(inhibitor_, "Compass and position read-outs are on screen") {}
    // The connection has no context object that would end it, and its lambda holds this, so it
    // must be cut before awake_ is destroyed.
    ~KeepAwake() { QObject::disconnect(following_); }
    KeepAwake(const KeepAwake&) = delete;
    KeepAwake& operator=(const KeepAwake&) = delete;

    void follow()
    {
        // A second call keeps the first connection; two would pass on each state change twice.
        if (following_)
            return;
        following_ = QObject::connect(qApp, &QGuiApplication::applicationStateChanged,
                                      [this](Qt::ApplicationState state) { awake_.applicationStateChanged(state); });
        // The signal tells of changes only, so the state at this moment is handed over once by
        // hand.
        awake_.applicationStateChanged(QGuiApplication::applicationState());
    }

private:
    // Declared ahead of awake_, which is constructed with it: members are built in this order and
    // destroyed in reverse.
    platform::ScreenSaverInhibitor inhibitor_;
    platform::AwakeWhileInFront awake_;
    QMetaObject::Connection following_;
};

}  // namespace

AppDelegate::Platform desktop(const platform::Services& services, const WindowFit& fit, TrackParts tracks)
{
    auto keepAwake = std::make_shared<KeepAwake>();
    const bool fillScreen = fit.shape == WindowFit::Shape::FullScreen;
    return {[keepAwake] { keepAwake->follow(); }, [](const std::string& key) { GoogleMapView::provideAPIKey(key); },
            [&services, fillScreen, tracks] {
                auto window = MainWindowFactory::makeWindow(services, tracks);
                window->setFillsScreen(fillScreen);
                return window;
            },
            // The display stays awake while the application is in front,
            // whichever screen it shows: the camera's asks change nothing.
            [](bool) {}, [](QWidget* parent) { return std::make_unique<GalleryQtVideoPlayer>(parent); }};
}

std::optional<DisplaySeen> displaySeen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QString platform = QGuiApplication::platformName();
    if (!screen || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return std::nullopt;
    // Qt gives size() in device-independent pixels and physicalSize() in millimetres: a panel 720
    // pixels wide at ratio 2 comes out 360 wide.
    return DisplaySeen{double(screen->size().width()),
                       double(screen->size().height()),
                       screen->devicePixelRatio(),
                       screen->physicalSize().width(),
                       screen->physicalSize().height(),
                       qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString(),
                       qEnvironmentVariable("PLASMA_PLATFORM").toStdString()};
}
