#pragma once

#include "platform/HeadingSource.h"
#include "platform/Services.h"

#include <memory>
#include <string>

namespace platform {

// Headings from iio-sensor-proxy's compass (net.hadess.SensorProxy on the
// system bus, /net/hadess/SensorProxy/Compass): claimed while updates run
// and its CompassHeading read ten times a second on the main run loop, each
// call waiting at most kCallTimeout. The proxy does its own calibration and
// reports magnetic headings of the top edge only: events carry no field
// (0 µT) and never ask for the calibration prompt. A proxy that is not
// there or has no compass is one location error once headings start.
class SensorProxyHeadingSource final : public HeadingSource {
public:
    static constexpr int kCallTimeoutMs = 250;

    // `services` outlives the source; an empty `busAddress` is the system bus.
    explicit SensorProxyHeadingSource(const Services& services, const std::string& busAddress = {});
    ~SensorProxyHeadingSource() override;
    SensorProxyHeadingSource(const SensorProxyHeadingSource&) = delete;
    SensorProxyHeadingSource& operator=(const SensorProxyHeadingSource&) = delete;

    void setDelegate(LocationSourceDelegate* delegate) override { delegate_ = delegate; }
    bool headingAvailable() const override { return true; }
    void startUpdatingHeading() override;
    void stopUpdatingHeading() override;
    void setHeadingOrientation(int32_t orientation) override;

private:
    struct Bus;
    void poll();
    void fail(const char* message);

    const Services& services_;
    std::unique_ptr<Bus> bus_;
    LocationSourceDelegate* delegate_ = nullptr;
    RunLoop::TimerId timer_ = 0;
    double offset_ = 0;
    bool claimed_ = false;
    bool failing_ = false;
};

}  // namespace platform
