/*
 * Decides whether the window fills the screen and which points and scale its layout gets. The
 * handheld test picks the shape; the fit starts from the default screen and overrides it step by
 * step, the requested points last.
 */
#include "app/WindowFit.h"

#include <cmath>
#include <sstream>

namespace {

constexpr double kLargestHandheldInches = 11;
constexpr double kMillimetresPerInch = 25.4;

bool namesDesktop(const std::string& list, const std::string& name)
{
    // Entries must match whole and in case: "KDE:Phosh" names Phosh, not "phosh".
    std::istringstream entries(list);
    for (std::string entry; std::getline(entries, entry, ':');)
        if (entry == name)
            return true;
    return false;
}

bool isPhoneShell(const DisplaySeen& display)
{
    return namesDesktop(display.currentDesktop, "Phosh") ||
           (namesDesktop(display.currentDesktop, "KDE") && display.plasmaPlatform.starts_with("phone"));
}

// The ratio can become a divisor in fitWindow, so zero, negative, infinite and NaN give 1.
double positiveOrOne(double value) { return std::isfinite(value) && value > 0 ? value : 1; }

}  // namespace

bool isHandheld(const DisplaySeen& display)
{
    if (isPhoneShell(display))
        return true;
    const double diagonal = std::hypot(display.widthMillimetres, display.heightMillimetres) / kMillimetresPerInch;
    // 150 by 70 mm gives 165.5 / 25.4, about 6.5 inches; zero means the size is unknown.
    if (diagonal > 0)
        return diagonal <= kLargestHandheldInches;
    return display.height > display.width;
}

WindowFit fitWindow(const std::optional<DisplaySeen>& display, const ScreenRequest& request)
{
    WindowFit fit;
    if (display) {
        const double ratio = positiveOrOne(display->devicePixelRatio);
        fit.screen.devicePixelRatio = ratio;
        fit.screen.scale = request.scale.value_or(ratio);
        if (isHandheld(*display) && !request.points) {
            fit.shape = WindowFit::Shape::FullScreen;
            // 360 window pixels at ratio 3 and a requested scale of 2 make 540 points; with no
            // requested scale the ratio cancels out, leaving 360.
            fit.screen.widthPoints = display->width * ratio / fit.screen.scale;
            fit.screen.heightPoints = display->height * ratio / fit.screen.scale;
        }
    } else if (request.scale) {
        fit.screen.scale = *request.scale;
    }
    if (request.points) {
        fit.screen.widthPoints = request.points->width;
        fit.screen.heightPoints = request.points->height;
    }
    return fit;
}
