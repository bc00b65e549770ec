#pragma once

#include "core/LocationListener.h"
#include "platform/CompassStatus.h"
#include "platform/LocationStatus.h"

#include <cstdio>
#include <string>

// A listener that prints every callback as one line, flushed at once;
// directions in degrees with two decimals, 0.00 to 359.99.
class ReadoutPrinter final : public LocationListener {
public:
    explicit ReadoutPrinter(std::FILE* out) : out_(out) {}

    // A line naming the source whenever it changes: "demo" for the stand-in,
    // followed by ", demo compass" while the headings are made up too.
    void sourceChosen(const platform::LocationStatus& status, const platform::CompassStatus& compass);

    void updateAccuracyInfoReceived(double accuracy) override;
    void updatedLocationInfoReceived(LocationInfo* info) override;
    void updatedLocationInfoFailed() override;
    void updatedCompassInfoReceived(CompassInfo* info) override;
    void updatedCompassInfoLost() override;

private:
    std::FILE* out_;
    std::string source_;
};
