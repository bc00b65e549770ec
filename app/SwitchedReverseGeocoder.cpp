/*
 * Hands each lookup to one of two geocoders, online or offline, by the network switch's state at
 * the time of the call. Both must be non-null, as they are used unchecked.
 */
#include "app/SwitchedReverseGeocoder.h"

SwitchedReverseGeocoder::SwitchedReverseGeocoder(const platform::NetworkSwitch& network,
                                                 std::unique_ptr<platform::ReverseGeocoder> online,
                                                 std::unique_ptr<platform::ReverseGeocoder> offline)
    : network_(network), online_(std::move(online)), offline_(std::move(offline))
{
}

// A busy geocoder comes before the switch: if the network goes off during an online lookup, a new
// request still reaches the online one, so a second lookup isn't started beside it.
void SwitchedReverseGeocoder::reverseGeocodeLocation(double latitude, double longitude, Completion completion)
{
    // While one is looking up, it answers that it is busy, as it should.
    platform::ReverseGeocoder& chosen = online_->isGeocoding()    ? *online_
                                        : offline_->isGeocoding() ? *offline_
                                        : network_.isEnabled()    ? *online_
                                                                  : *offline_;
    chosen.reverseGeocodeLocation(latitude, longitude, std::move(completion));
}

bool SwitchedReverseGeocoder::isGeocoding() const { return online_->isGeocoding() || offline_->isGeocoding(); }
