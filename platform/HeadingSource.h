#pragma once

#include "platform/LocationSource.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// A source of heading events alone: a magnetometer, a sensor service, or the
// headings of a location back-end. Its events, errors and calibration
// questions reach a location-source delegate, on the main run loop.
class HeadingSource {
public:
    virtual ~HeadingSource() = default;

    virtual void setDelegate(LocationSourceDelegate* delegate) = 0;
    virtual bool headingAvailable() const = 0;
    virtual void startUpdatingHeading() = 0;
    virtual void stopUpdatingHeading() = 0;
    // A device-orientation code (see HeadingOrientation.h).
    virtual void setHeadingOrientation(int32_t orientation) = 0;
    // The model's total field intensity where the device last was and its
    // horizontal part, in microteslas; a source that calibrates compares
    // its field with them and tells how far its headings can be trusted.
    virtual void setExpectedField(double microteslas, double horizontalMicroteslas)
    {
        (void)microteslas;
        (void)horizontalMicroteslas;
    }
};

using HeadingSourceFactory = std::function<std::unique_ptr<HeadingSource>()>;

}  // namespace platform
