#pragma once

#include "platform/Services.h"
#include "ui/camera/CameraScreenViews.h"

// The camera screen's layout: a design 320 points wide over the whole
// screen. The containers that resizeViews scales get their design frames;
// what lies inside them is placed at design size times the scale factor;
// fonts are design sizes, scaled at load. The stamps are laid out at screen
// size, the landscape one sideways (resizeViews turns it).
class CameraScreenLayout {
public:
    // Builds the tree under a new root view of the services' screen size.
    static CameraScreenViews build(const platform::Services& services);

    static constexpr double kDesignWidth = 320;
    static constexpr double kTopHeight = 84;
};
