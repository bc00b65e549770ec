#pragma once

#include "platform/Services.h"
#include "ui/main/MainWindow.h"

#include <memory>

// Makes what the main storyboard describes: a navigation stack whose first
// screen is the main screen, in a window of the main screen's size. The
// screen keeps `services`, which outlive the window.
class MainWindowFactory {
public:
    MainWindowFactory() = delete;
    static std::unique_ptr<MainWindow> makeWindow(const platform::Services& services);
};
