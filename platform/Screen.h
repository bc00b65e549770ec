#pragma once

namespace platform {

// The main screen's bounds in points and its pixels per point, as the
// command line configures them (default 375x667 at scale 2).
struct Screen {
    double widthPoints = 375;
    double heightPoints = 667;
    double scale = 2;
};

// The notched screen, 812 points high: the main view starts below its status
// bar, at 31 points, and ends above its home indicator, 747 points high.
inline constexpr double kNotchedScreenHeight = 812;
inline constexpr double kNotchedMainViewTop = 31;
inline constexpr double kNotchedMainViewHeight = 747;

}  // namespace platform
