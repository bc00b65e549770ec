/*
 * Builds from the inside out, moving screen into stack and stack into window, so the window owns
 * both.
 */
#include "ui/main/MainWindowFactory.h"

std::unique_ptr<MainWindow> MainWindowFactory::makeWindow(const platform::Services& services,
                                                          std::optional<TrackParts> tracks)
{
    auto navigation = std::make_unique<NavigationController>(std::make_unique<ViewController>(services, tracks));
    return std::make_unique<MainWindow>(std::move(navigation));
}
