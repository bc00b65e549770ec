#pragma once

#include "core/LocationListener.h"

#include <cstdio>

// A listener that prints every callback as one line, flushed at once.
class ReadoutPrinter final : public LocationListener {
public:
    explicit ReadoutPrinter(std::FILE* out) : out_(out) {}

    void updateAccuracyInfoReceived(double accuracy) override;
    void updatedLocationInfoReceived(LocationInfo* info) override;
    void updatedLocationInfoFailed() override;
    void updatedCompassInfoReceived(CompassInfo* info) override;

private:
    std::FILE* out_;
};
