#pragma once

namespace platform {

// The main screen's bounds in points and its pixels per point, as the
// command line configures them (default 375x667 at scale 2).
struct Screen {
    double widthPoints = 375;
    double heightPoints = 667;
    double scale = 2;
};

}  // namespace platform
