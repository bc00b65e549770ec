#pragma once

#include "platform/HeadingOrientation.h"
#include "platform/HeadingSource.h"
#include "platform/compass/MagnetometerCompass.h"

#include <memory>

namespace platform {

// One location manager's headings from the shared magnetometer: the
// tilt-compensated heading of the edge its orientation names. True headings
// are left equal to the magnetic ones; the source that adds fixes refers
// them to true north.
class MagnetometerHeadingSource final : public HeadingSource, private MagnetometerCompass::Listener {
public:
    explicit MagnetometerHeadingSource(std::shared_ptr<MagnetometerCompass> compass);
    ~MagnetometerHeadingSource() override;
    MagnetometerHeadingSource(const MagnetometerHeadingSource&) = delete;
    MagnetometerHeadingSource& operator=(const MagnetometerHeadingSource&) = delete;

    void setDelegate(LocationSourceDelegate* delegate) override { delegate_ = delegate; }
    // Asked for, the magnetometer counts as there; a missing one is a
    // location error once headings start.
    bool headingAvailable() const override { return true; }
    void startUpdatingHeading() override { compass_->subscribe(this); }
    void stopUpdatingHeading() override { compass_->unsubscribe(this); }
    void setHeadingOrientation(int32_t orientation) override { axis_ = headingReferenceAxis(orientation); }
    void setExpectedField(double microteslas, double horizontalMicroteslas) override
    {
        compass_->setExpectedField(microteslas, horizontalMicroteslas);
    }

private:
    void sampled(const Vector3& field, const Vector3& ground) override;
    void failed(const LocationError& error) override;
    bool shouldDisplayHeadingCalibration() override;

    std::shared_ptr<MagnetometerCompass> compass_;
    LocationSourceDelegate* delegate_ = nullptr;
    HeadingAxis axis_;
};

}  // namespace platform
