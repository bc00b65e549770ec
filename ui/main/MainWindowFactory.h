#pragma once

#include "platform/Services.h"
#include "ui/main/MainWindow.h"
#include "ui/main/TrackScreens.h"

#include <memory>
#include <optional>

// Makes what the main storyboard describes: a navigation stack whose first
// screen is the main screen, in a window of the main screen's size. The
// screen keeps `services` and `tracks`, which outlive the window.
class MainWindowFactory {
public:
    MainWindowFactory() = delete;
    static std::unique_ptr<MainWindow> makeWindow(const platform::Services& services,
                                                  std::optional<TrackParts> tracks = std::nullopt);
};
