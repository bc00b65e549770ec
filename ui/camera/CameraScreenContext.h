#pragma once

#include "platform/HeadingOrientation.h"
#include "platform/Services.h"
#include "ui/camera/CameraScreenViews.h"
#include "ui/camera/ShownFix.h"

#include <cstdint>

class CameraController;
class HKCoreBase;

// The device orientation as the camera screen records it, which chooses the
// stamp of the next photo: the last hold that changes the stamp (1 portrait,
// 3 landscape left, 4 landscape right; portrait at load) with its angle (0,
// 90 or -90 degrees), and the orientation code of the photo being saved (0
// portrait, 1 upside down, 2 landscape left, 3 landscape right; 0 after the
// screen's layout).
struct RecordedOrientation {
    int64_t screenOriantation = platform::kOrientationPortrait;
    float lastRotateAngle = 0;
    int64_t currentOriantation = 0;
};

// What the camera screen hands its read-out presenter and its capture flow,
// in place of itself: its views, its own hub, the camera, the fix the
// read-out shows and the recorded orientation. The screen owns all of it and
// outlives every part it hands it to. Main run loop only.
struct CameraScreenContext {
    const platform::Services& services;
    const CameraScreenViews& views;
    HKCoreBase& hub;
    CameraController& camera;
    ShownFix& shownFix;
    RecordedOrientation& orientation;

    // A stand-in feeds the position, the heading or the picture: the screen
    // and every stamped photo say so.
    bool readingsMadeUp() const
    {
        const bool demoPlace = services.locationStatus && services.locationSourceStatus().standIn;
        const bool demoHeading = services.compass && services.compassStatus().standIn;
        return demoPlace || demoHeading || services.cameraStandIn;
    }
};
