/*
 * Passes the wrapped source's events to the delegate, if there is one, and updates the compass
 * status on heading events before forwarding them, so the delegate already finds the new state
 * there.
 */
#include "platform/compass/NamedHeadingsSource.h"

#include <utility>

namespace platform {

NamedHeadingsSource::NamedHeadingsSource(CompassStatus& status, std::string name,
                                         std::unique_ptr<LocationSource> source)
    : status_(status), name_(std::move(name)), source_(std::move(source))
{
    source_->setDelegate(this);
}

// The wrapped source is destroyed after this body, so it must first let go of its pointer to this
// object.
NamedHeadingsSource::~NamedHeadingsSource() { source_->setDelegate(nullptr); }

void NamedHeadingsSource::locationUpdated(const LocationFix* fix)
{
    if (delegate_)
        delegate_->locationUpdated(fix);
}

void NamedHeadingsSource::headingUpdated(const HeadingEvent& event)
{
    status_.source = name_;
    if (delegate_)
        delegate_->headingUpdated(event);
}

void NamedHeadingsSource::headingLost()
{
    status_.source.clear();
    // The spread described the lost headings, so it goes with their name.
    status_.headingSpread.reset();
    if (delegate_)
        delegate_->headingLost();
}

void NamedHeadingsSource::locationFailed(const LocationError& error)
{
    if (delegate_)
        delegate_->locationFailed(error);
}

bool NamedHeadingsSource::shouldDisplayHeadingCalibration()
{
    return delegate_ && delegate_->shouldDisplayHeadingCalibration();
}

}  // namespace platform
