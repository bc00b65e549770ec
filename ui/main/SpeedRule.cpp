/*
 * Caps at 2.0 a speed that follows a shown 0: 0, 5, 5 gives 0, 2, 5.
 */
#include "ui/main/SpeedRule.h"

namespace {

double lastSpeedShown = 0;

}  // namespace

double SpeedRule::apply(double speed)
{
    if (lastSpeedShown == 0 && speed > 2.0)
        speed = 2.0;
    lastSpeedShown = speed;
    return speed;
}

double SpeedRule::lastShown() { return lastSpeedShown; }

void SpeedRule::reset() { lastSpeedShown = 0; }
