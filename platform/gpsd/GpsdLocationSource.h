#pragma once

#include "platform/HeadingOrientation.h"
#include "platform/LocationSource.h"
#include "platform/gpsd/GpsdConnection.h"

#include <memory>

namespace platform {

// One location manager on a gpsd daemon's shared connection. Location
// services count as enabled whenever a daemon is configured: a daemon that is
// down or not yet up is no position yet, reported as a location error while
// updates run, and its fixes arrive as soon as it answers.
class GpsdLocationSource final : public LocationSource {
public:
    explicit GpsdLocationSource(std::shared_ptr<GpsdConnection> connection);
    ~GpsdLocationSource() override;
    GpsdLocationSource(const GpsdLocationSource&) = delete;
    GpsdLocationSource& operator=(const GpsdLocationSource&) = delete;

    void setDesiredAccuracy(LocationAccuracy) override {}
    void setDistanceFilter(double) override {}
    void setDelegate(LocationSourceDelegate* delegate) override { inbox_->delegate = delegate; }
    bool locationServicesEnabled() const override { return true; }
    // A daemon may have a compass behind it.
    bool headingAvailable() const override { return true; }
    void requestWhenInUseAuthorization() override {}
    void startUpdatingLocation() override { inbox_->updatingLocation = true; }
    void stopUpdatingLocation() override { inbox_->updatingLocation = false; }
    void startUpdatingHeading() override { inbox_->updatingHeading = true; }
    void stopUpdatingHeading() override { inbox_->updatingHeading = false; }
    // gpsd reports the heading of the device's top edge; other codes report
    // the edge they name (HeadingOrientation.h).
    void setHeadingOrientation(int32_t orientation) override
    {
        inbox_->headingOffset = headingOrientationOffset(orientation);
    }

    bool isConnected() const { return connection_->isConnected(); }

private:
    std::shared_ptr<GpsdConnection> connection_;
    // Kept alive by every posted event, so a late one finds no delegate.
    std::shared_ptr<GpsdConnection::Inbox> inbox_;
};

}  // namespace platform
