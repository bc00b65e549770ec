#pragma once

class CompassInfo;
class LocationInfo;

// The optional callbacks of a location listener; one not overridden is one
// the listener does not implement. All arrive on the main run loop.
class LocationListener {
public:
    virtual ~LocationListener() = default;

    // Every fix's horizontal accuracy in metres, possibly negative, before
    // the fix is examined.
    virtual void updateAccuracyInfoReceived(double) {}
    // An accepted fix, written into the provider's record.
    virtual void updatedLocationInfoReceived(LocationInfo*) {}
    // Location services off at start, or an error of the location service.
    virtual void updatedLocationInfoFailed() {}
    // Every heading event, written into the provider's record.
    virtual void updatedCompassInfoReceived(CompassInfo*) {}
    // The source of the headings went away: the provider's record is zeroed
    // and no heading is known until the next one is received.
    virtual void updatedCompassInfoLost() {}
};
