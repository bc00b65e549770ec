#pragma once

#include "platform/Screen.h"

#include <optional>
#include <string>

// The screen the window opens on, as the window system tells it: its size
// in window pixels (what the shells call logical), Qt's device pixels per
// window pixel, and its physical size in millimetres (0 where unknown); and
// the session's XDG_CURRENT_DESKTOP and PLASMA_PLATFORM.
struct DisplaySeen {
    double width = 0;
    double height = 0;
    double devicePixelRatio = 1;
    double widthMillimetres = 0;
    double heightMillimetres = 0;
    std::string currentDesktop;
    std::string plasmaPlatform;
};

// What the command line says of the screen, each where given.
struct ScreenRequest {
    struct Points {
        double width;
        double height;
    };
    std::optional<Points> points;
    std::optional<double> scale;
};

// How the window meets the screen, and the screen the layout is made for.
struct WindowFit {
    enum class Shape {
        Window,      // a window of the screen's points, which the user may resize
        FullScreen,  // the whole screen
    };
    Shape shape = Shape::Window;
    platform::Screen screen;
};

// A phone or tablet: a phone shell's session (XDG_CURRENT_DESKTOP names
// Phosh, or KDE with PLASMA_PLATFORM beginning "phone": Plasma Mobile), a
// screen at most 11 inches across, or, where the screen does not tell its
// size, a portrait one. A laptop's or a desktop's screen is none of these.
bool isHandheld(const DisplaySeen& display);

// On a handheld the window fills the screen, its points the screen's window
// pixels (its device pixels over the scale, where --scale sets one); anywhere
// else it opens at 375x667 points, a phone's shape, one window pixel a point.
// The scale is the screen's device pixel ratio unless --scale sets it;
// --screen sets the points and makes a window of them anywhere. With no
// display (offscreen pictures) the window is 375x667 points at scale 2, or
// what the command line says.
WindowFit fitWindow(const std::optional<DisplaySeen>& display, const ScreenRequest& request);
