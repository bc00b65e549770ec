#pragma once

#include "app/WindowFit.h"
#include "ui/main/AppDelegate.h"
#include "ui/main/TrackScreens.h"

#include <optional>

// The launch's desktop parts on Linux: the screen saver held off over D-Bus
// while the application is in front, the map service's key, the main window on
// `services` and `tracks` (which outlive it) in the shape `fit` gives, and the
// gallery's videos in Qt Multimedia.
AppDelegate::Platform desktop(const platform::Services& services, const WindowFit& fit, TrackParts tracks);

// The screen the window opens on, as Qt and the session's environment tell
// it; none offscreen. Needs the application object.
std::optional<DisplaySeen> displaySeen();
