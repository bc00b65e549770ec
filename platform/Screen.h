#pragma once

namespace platform {

// The main screen's bounds in points and its device pixels per point, as
// the window fits the screen it opens on or the command line sets them
// (app/WindowFit.h). The window system may draw each of the window's own
// pixels with several of the device's (Qt's device pixel ratio): the
// layout's widgets lie at scale / devicePixelRatio window pixels a point.
struct Screen {
    double widthPoints = 375;
    double heightPoints = 667;
    double scale = 2;
    double devicePixelRatio = 1;
};

// The notched screen, 812 points high: the main view starts below its status
// bar, at 31 points, and ends above its home indicator, 747 points high.
inline constexpr double kNotchedScreenHeight = 812;
inline constexpr double kNotchedMainViewTop = 31;
inline constexpr double kNotchedMainViewHeight = 747;

}  // namespace platform
