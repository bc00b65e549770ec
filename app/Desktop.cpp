#include "app/Desktop.h"

#include "platform/qt/ScreenSaverInhibitor.h"
#include "ui/camera/GalleryQtVideoPlayer.h"
#include "ui/main/GoogleMapView.h"
#include "ui/main/MainWindowFactory.h"

AppDelegate::Platform desktop(const platform::Services& services)
{
    auto inhibitor = std::make_shared<platform::ScreenSaverInhibitor>();
    const auto keepAwake = [inhibitor] { inhibitor->inhibit("Compass and position read-outs are on screen"); };
    return {keepAwake, [](const std::string& key) { GoogleMapView::provideAPIKey(key); },
            [&services] { return MainWindowFactory::makeWindow(services); },
            [inhibitor, keepAwake](bool disabled) {
                if (disabled)
                    keepAwake();
                else
                    inhibitor->uninhibit();
            },
            [](QWidget* parent) { return std::make_unique<GalleryQtVideoPlayer>(parent); }};
}
