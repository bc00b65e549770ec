#include "app/Desktop.h"

#include "platform/qt/ScreenSaverInhibitor.h"
#include "ui/camera/GalleryQtVideoPlayer.h"
#include "ui/main/GoogleMapView.h"
#include "ui/main/MainWindowFactory.h"

#include <QGuiApplication>
#include <QScreen>

AppDelegate::Platform desktop(const platform::Services& services, const WindowFit& fit)
{
    auto inhibitor = std::make_shared<platform::ScreenSaverInhibitor>();
    const auto keepAwake = [inhibitor] { inhibitor->inhibit("Compass and position read-outs are on screen"); };
    const bool fillScreen = fit.shape == WindowFit::Shape::FullScreen;
    return {keepAwake, [](const std::string& key) { GoogleMapView::provideAPIKey(key); },
            [&services, fillScreen] {
                auto window = MainWindowFactory::makeWindow(services);
                window->setFillsScreen(fillScreen);
                return window;
            },
            [inhibitor, keepAwake](bool disabled) {
                if (disabled)
                    keepAwake();
                else
                    inhibitor->uninhibit();
            },
            [](QWidget* parent) { return std::make_unique<GalleryQtVideoPlayer>(parent); }};
}

std::optional<DisplaySeen> displaySeen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QString platform = QGuiApplication::platformName();
    if (!screen || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return std::nullopt;
    return DisplaySeen{double(screen->size().width()),
                       double(screen->size().height()),
                       screen->devicePixelRatio(),
                       screen->physicalSize().width(),
                       screen->physicalSize().height(),
                       qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString(),
                       qEnvironmentVariable("PLASMA_PLATFORM").toStdString()};
}
