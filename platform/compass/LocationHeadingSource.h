#pragma once

#include "platform/HeadingSource.h"
#include "platform/LocationSource.h"

#include <memory>
#include <utility>

namespace platform {

// The headings of a location back-end (a gpsd daemon's compass, the demo
// walk) as a heading source; its fixes are never asked for.
class LocationHeadingSource final : public HeadingSource {
public:
    explicit LocationHeadingSource(std::unique_ptr<LocationSource> source) : source_(std::move(source)) {}
    ~LocationHeadingSource() override { source_->setDelegate(nullptr); }

    void setDelegate(LocationSourceDelegate* delegate) override { source_->setDelegate(delegate); }
    bool headingAvailable() const override { return source_->headingAvailable(); }
    void startUpdatingHeading() override { source_->startUpdatingHeading(); }
    void stopUpdatingHeading() override { source_->stopUpdatingHeading(); }
    void setHeadingOrientation(int32_t orientation) override { source_->setHeadingOrientation(orientation); }

private:
    std::unique_ptr<LocationSource> source_;
};

}  // namespace platform
