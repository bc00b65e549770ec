#pragma once

#include "app/CommandLine.h"

// The windowed application: the launch on the Qt event loop, then the
// window until it is closed. With a screenshot file it runs offscreen for
// `afterSeconds`, writes a PNG of the window and exits.
int runWindowedApp(int argc, char** argv, const CommandLine& line);
