#pragma once

#include "ui/main/MainWindow.h"

#include <memory>

// Makes what the main storyboard describes: a navigation stack whose first
// screen is the main screen, in a window of the main screen's size.
class MainWindowFactory {
public:
    MainWindowFactory() = delete;
    static std::unique_ptr<MainWindow> makeWindow();
};
