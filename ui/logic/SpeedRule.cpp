/*
 * Caps speeds above 2.0 whenever the last one shown was 0: 9, 9, 0, 9 show as 2, 9, 0, 2.
 */
#include "ui/logic/SpeedRule.h"

double SpeedRule::apply(double speed)
{
    if (lastShown_ == 0 && speed > 2.0)
        speed = 2.0;
    lastShown_ = speed;
    return speed;
}
