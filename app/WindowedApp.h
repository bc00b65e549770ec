#pragma once

#include <optional>
#include <string>

// The windowed application: the launch on the Qt event loop, then the
// window until it is closed. With a screenshot file it runs offscreen for
// `afterSeconds`, writes a PNG of the window and exits.
struct WindowedAppOptions {
    std::optional<std::string> screenshotFile;
    double afterSeconds = 3;
    std::string mapsAPIKey;
};

// The location source factory and the main screen must be installed first.
int runWindowedApp(int argc, char** argv, const WindowedAppOptions& options);
