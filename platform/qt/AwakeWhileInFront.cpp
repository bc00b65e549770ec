/*
 * Makes one inhibitor call for each state change and remembers no state, so a repeated state
 * repeats the call.
 */
#include "platform/qt/AwakeWhileInFront.h"

namespace platform {

AwakeWhileInFront::AwakeWhileInFront(ScreenSaverInhibitor& inhibitor, std::string reason)
    : inhibitor_(inhibitor), reason_(std::move(reason))
{
}

void AwakeWhileInFront::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        inhibitor_.inhibit(reason_);
    else
        inhibitor_.uninhibit();
}

}  // namespace platform
