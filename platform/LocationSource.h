#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct LocationFix {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    double horizontalAccuracy = -1;  // metres; negative: the position is invalid
    double speed = -1;               // metres per second; negative: invalid
    double course = -1;              // degrees from true north; negative: invalid
    // Metres, of the altitude; negative: not estimated; infinite: the fix
    // has no altitude (a 2D fix), whatever `altitude` holds.
    double verticalAccuracy = -1;
};

struct HeadingEvent {
    double magneticHeading = 0;
    double trueHeading = 0;
    double x = 0;  // raw geomagnetic components, microteslas
    double y = 0;
    double z = 0;
};

struct LocationError {
    int32_t code = 0;
    std::string message;
};

enum class LocationAccuracy { BestForNavigation, Best, NearestTenMeters, HundredMeters, Kilometer };

// Every movement is reported.
inline constexpr double kDistanceFilterNone = -1;

// Receives a source's events, always on the main run loop.
class LocationSourceDelegate {
public:
    virtual ~LocationSourceDelegate() = default;
    // `fix` is null when the source reports an update without a location.
    virtual void locationUpdated(const LocationFix* fix) { (void)fix; }
    virtual void headingUpdated(const HeadingEvent& event) { (void)event; }
    // What sent the headings so far sends none any more (the back-end
    // behind the source changed): its last heading must not be shown.
    virtual void headingLost() {}
    virtual void locationFailed(const LocationError& error) { (void)error; }
    // The service behind the source took the start of updates, so fixes may
    // follow; a source that asks no one's leave never says so.
    virtual void locationStarted() {}
    virtual bool shouldDisplayHeadingCalibration() { return false; }
};

// One location manager: a source of fixes and heading events.
class LocationSource {
public:
    virtual ~LocationSource() = default;

    virtual void setDesiredAccuracy(LocationAccuracy accuracy) = 0;
    virtual void setDistanceFilter(double metres) = 0;
    virtual void setDelegate(LocationSourceDelegate* delegate) = 0;

    virtual bool locationServicesEnabled() const = 0;
    virtual bool headingAvailable() const = 0;
    virtual void requestWhenInUseAuthorization() = 0;

    virtual void startUpdatingLocation() = 0;
    virtual void stopUpdatingLocation() = 0;
    virtual void startUpdatingHeading() = 0;
    virtual void stopUpdatingHeading() = 0;
    // Device-orientation code: 1 portrait, 2 upside down, 3 landscape left,
    // 4 landscape right, 5 face up, 6 face down.
    virtual void setHeadingOrientation(int32_t orientation) = 0;
};

using LocationSourceFactory = std::function<std::unique_ptr<LocationSource>()>;

}  // namespace platform
