#include "app/CommandLine.h"
#include "app/Readout.h"
#include "app/WindowedApp.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.error) {
        std::fprintf(stderr, "fieldcompass: %s\n%s", line.error->c_str(), commandLineUsage().c_str());
        return 2;
    }
    if (line.mode == CommandLine::Mode::Help) {
        std::fputs(commandLineUsage().c_str(), stdout);
        return 0;
    }
    if (line.mode == CommandLine::Mode::Readout)
        return runReadout(line);
    // Qt sees no arguments of ours.
    int qtArgc = 1;
    return runWindowedApp(qtArgc, argv, line);
}
