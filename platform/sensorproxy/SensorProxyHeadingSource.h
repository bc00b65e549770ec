#pragma once

#include "platform/HeadingSource.h"
#include "platform/Services.h"

#include <memory>
#include <string>

class QDBusMessage;

namespace platform {

// Headings from iio-sensor-proxy's compass (net.hadess.SensorProxy on the
// system bus, /net/hadess/SensorProxy/Compass): claimed while updates run
// and its properties read ten times a second, from a timer on the main run
// loop that never waits for the proxy. Every call is asynchronous and at
// most one is out at a time: a tick that finds it unanswered asks nothing
// more, and one unanswered after kCallTimeoutMs counts as the proxy gone
// (claimed again once it is back). The proxy does its own calibration and
// reports magnetic headings of the top edge only: events carry no field
// (0 µT) and never ask for the calibration prompt. A proxy that is not
// there or has no compass is one location error once headings start; a
// compass that goes while claimed is also the delegate's headingLost.
class SensorProxyHeadingSource final : public HeadingSource {
public:
    static constexpr int kCallTimeoutMs = 2000;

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
    void takeCompass(const QDBusMessage& answer);
    void takeClaim(const QDBusMessage& answer);
    void loseCompass();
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
