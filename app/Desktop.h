#pragma once

#include "ui/main/AppDelegate.h"

// The launch's desktop parts on Linux: the screen saver held off over D-Bus
// while a screen shows read-outs, the map service's key, the main window on
// `services` (which outlive it) and the gallery's videos in Qt Multimedia.
AppDelegate::Platform desktop(const platform::Services& services);
