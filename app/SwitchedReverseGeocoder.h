#pragma once

#include "platform/NetworkSwitch.h"
#include "platform/ReverseGeocoder.h"

#include <memory>

// A network geocoder while the network is on, the offline one while it is
// off, chosen again for each lookup: switching the network off keeps the
// address read-out filled from the shipped place list. One lookup at a
// time over both. Main run loop only.
class SwitchedReverseGeocoder final : public platform::ReverseGeocoder {
public:
    // `network` outlives the geocoder.
    SwitchedReverseGeocoder(const platform::NetworkSwitch& network, std::unique_ptr<platform::ReverseGeocoder> online,
                            std::unique_ptr<platform::ReverseGeocoder> offline);

    void reverseGeocodeLocation(double latitude, double longitude, Completion completion) override;
    bool isGeocoding() const override;

private:
    const platform::NetworkSwitch& network_;
    std::unique_ptr<platform::ReverseGeocoder> online_;
    std::unique_ptr<platform::ReverseGeocoder> offline_;
};
