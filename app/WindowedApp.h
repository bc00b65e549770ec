#pragma once

#include "app/CommandLine.h"

#include <functional>

class AppDelegate;

// The windowed application: the launch on the Qt event loop, then the
// window until it is closed. With a screenshot file it runs offscreen for
// `afterSeconds`, writes a PNG of the window and exits. `launched`, when
// given, sees the delegate once the launch is done and before the loop runs
// (the measuring programs drive the screen through it).
int runWindowedApp(int argc, char** argv, const CommandLine& line,
                   const std::function<void(AppDelegate&)>& launched = {});
