#pragma once

#include "platform/qt/ScreenSaverInhibitor.h"

#include <Qt>

#include <string>

namespace platform {

// Holds the display awake while the application is in front, and lets it
// go while it is not: the application's state as Qt tells it, Active in
// front; Inactive (another window has the focus, the screen is locked),
// Hidden (minimised) and Suspended are not. Nothing is held before the
// first state. Main thread; the inhibitor's calls block as it says.
class AwakeWhileInFront {
public:
    AwakeWhileInFront(ScreenSaverInhibitor& inhibitor, std::string reason);

    void applicationStateChanged(Qt::ApplicationState state);

private:
    ScreenSaverInhibitor& inhibitor_;
    std::string reason_;
};

}  // namespace platform
