/*
 * Turns each sample from the shared compass into a heading event for one delegate. The destructor
 * unsubscribes because the compass, being shared, can outlive this listener.
 */
#include "platform/compass/MagnetometerHeadingSource.h"

#include "platform/compass/TiltCompensation.h"

#include <utility>

namespace platform {

MagnetometerHeadingSource::MagnetometerHeadingSource(std::shared_ptr<MagnetometerCompass> compass)
    : compass_(std::move(compass))
{
}

MagnetometerHeadingSource::~MagnetometerHeadingSource() { compass_->unsubscribe(this); }

void MagnetometerHeadingSource::sampled(const Vector3& field, const Vector3& ground)
{
    const auto heading = tiltCompensatedHeading(field, ground, axis_);
    // No heading comes out of a zero or vertical field; such a sample is dropped without an event.
    if (!heading || !delegate_)
        return;
    HeadingEvent event;
    event.magneticHeading = *heading;
    event.trueHeading = *heading;
    event.x = field.x;
    event.y = field.y;
    event.z = field.z;
    delegate_->headingUpdated(event);
}

void MagnetometerHeadingSource::failed(const LocationError& error)
{
    if (delegate_)
        delegate_->locationFailed(error);
}

bool MagnetometerHeadingSource::shouldDisplayHeadingCalibration()
{
    return delegate_ && delegate_->shouldDisplayHeadingCalibration();
}

}  // namespace platform
