#pragma once

#include "platform/LocationSource.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct gps_data_t;
struct gps_fix_t;

namespace platform {

// What one line from gpsd holds; only whole JSON objects with a class are
// reports.
enum class GpsdReportKind { Unreadable, Position, Attitude, Other };
GpsdReportKind gpsdReportKind(const char* line);

// The fix of a position report as libgps unpacked it. Values out of range
// read as unknown (-1, or no place at all).
LocationFix gpsdFix(const gps_fix_t& tpv);

// Fixes and headings from a gpsd daemon, read through libgps on a worker
// thread of the source's own and handed to the main run loop. A lost
// connection is a location error; the source then reconnects with growing
// pauses. Reports that do not parse, or whose values are out of range, are
// never passed on as a usable fix.
class GpsdLocationSource final : public LocationSource {
public:
    static constexpr std::chrono::milliseconds kFirstReconnectPause{250};
    static constexpr std::chrono::milliseconds kLongestReconnectPause{8000};

    GpsdLocationSource(std::string host, std::string port);
    ~GpsdLocationSource() override;
    GpsdLocationSource(const GpsdLocationSource&) = delete;
    GpsdLocationSource& operator=(const GpsdLocationSource&) = delete;

    void setDesiredAccuracy(LocationAccuracy) override {}
    void setDistanceFilter(double) override {}
    void setDelegate(LocationSourceDelegate* delegate) override;
    // Whether the daemon answers; waits a moment for the first connection.
    bool locationServicesEnabled() const override;
    // A daemon may have a compass behind it; without a daemon there is none.
    bool headingAvailable() const override { return locationServicesEnabled(); }
    void requestWhenInUseAuthorization() override {}
    void startUpdatingLocation() override;
    void stopUpdatingLocation() override;
    void startUpdatingHeading() override;
    void stopUpdatingHeading() override;
    // gpsd reports the heading of the device itself.
    void setHeadingOrientation(int32_t) override {}

private:
    struct Inbox;
    struct Position {
        double latitude, longitude, altitude;
    };

    void run();
    bool answers() const;
    bool connectsInTime(int fd) const;
    bool connect();
    void readUntilLost();
    void handleLine(const char* line);
    void handlePosition();
    void handleAttitude();
    void postError(int32_t code, const char* message);

    const std::string host_;
    const std::string port_;
    // The main loop's side: reached only there, and kept alive by every
    // posted event so that a late event after destruction finds no delegate.
    std::shared_ptr<Inbox> inbox_;

    // The worker's side.
    std::unique_ptr<gps_data_t> gps_;
    double lastMagneticVariation_;
    std::optional<Position> lastPosition_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool answered_ = false;  // the first connection attempt is over
    std::atomic<bool> connected_{false};
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace platform
