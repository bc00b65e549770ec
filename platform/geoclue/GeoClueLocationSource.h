#pragma once

#include "platform/LocationSource.h"
#include "platform/geoclue/GeoClueClient.h"

#include <memory>

namespace platform {

// One location manager on the process's GeoClue client. GeoClue is always
// asked for its best and for every movement, whatever the manager is set
// to; it sends no headings (its heading is the course). Location services
// count as enabled: a service that is not there or refuses is a location
// error once updates run, and its agent asks the user's leave, if at all,
// when they start.
class GeoClueLocationSource final : public LocationSource {
public:
    explicit GeoClueLocationSource(std::shared_ptr<GeoClueClient> client);
    ~GeoClueLocationSource() override;
    GeoClueLocationSource(const GeoClueLocationSource&) = delete;
    GeoClueLocationSource& operator=(const GeoClueLocationSource&) = delete;

    void setDesiredAccuracy(LocationAccuracy) override {}
    void setDistanceFilter(double) override {}
    void setDelegate(LocationSourceDelegate* delegate) override { inbox_->delegate = delegate; }
    bool locationServicesEnabled() const override { return true; }
    bool headingAvailable() const override { return false; }
    void requestWhenInUseAuthorization() override {}
    void startUpdatingLocation() override { updating(true); }
    void stopUpdatingLocation() override { updating(false); }
    void startUpdatingHeading() override {}
    void stopUpdatingHeading() override {}
    void setHeadingOrientation(int32_t) override {}

private:
    void updating(bool on);

    std::shared_ptr<GeoClueClient> client_;
    std::shared_ptr<GeoClueClient::Inbox> inbox_;
};

}  // namespace platform
