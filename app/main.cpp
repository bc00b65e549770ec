#include "app/CommandLine.h"
#include "app/Readout.h"
#include "app/WindowedApp.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>
#include <string>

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
    // Qt sees no arguments of ours.
    int qtArgc = 1;
    if (line.mode == CommandLine::Mode::Readout) {
        // Qt's D-Bus, which GeoClue's client and iio-sensor-proxy's source
        // use, needs an application object; the lines keep the locale of the
        // C library, so that numbers print in one form.
        const std::string locale = std::setlocale(LC_ALL, nullptr);
        const QCoreApplication qt(qtArgc, argv);
        std::setlocale(LC_ALL, locale.c_str());
        return runReadout(line);
    }
    return runWindowedApp(qtArgc, argv, line);
}
