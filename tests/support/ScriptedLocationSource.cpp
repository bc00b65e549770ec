/*
 * Passes scripted events straight to the delegate, and returns false without a call when there is
 * no delegate or the matching updates are stopped.
 */
#include "tests/support/ScriptedLocationSource.h"

namespace platform {

bool ScriptedLocationSource::deliverFix(const LocationFix& fix)
{
    if (!delegate_ || !updatingLocation)
        return false;
    delegate_->locationUpdated(&fix);
    return true;
}

bool ScriptedLocationSource::deliverNoFix()
{
    if (!delegate_ || !updatingLocation)
        return false;
    // A null fix is how the delegate learns that there is no position.
    delegate_->locationUpdated(nullptr);
    return true;
}

bool ScriptedLocationSource::deliverHeading(const HeadingEvent& event)
{
    if (!delegate_ || !updatingHeading)
        return false;
    delegate_->headingUpdated(event);
    return true;
}

bool ScriptedLocationSource::deliverError(const LocationError& error)
{
    // Errors need only a delegate, so they arrive even while no updates run.
    if (!delegate_)
        return false;
    delegate_->locationFailed(error);
    return true;
}

}  // namespace platform
