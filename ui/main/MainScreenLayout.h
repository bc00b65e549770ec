#pragma once

#include "platform/Services.h"
#include "ui/main/MainScreenViews.h"

// The main screen's layout: a design 320 points wide. Containers that the
// screen scales at load (resizeViews) get their design frames; what lies
// inside them is placed at design size times the scale factor, since nothing
// scales it later; fonts are design sizes, scaled at load with the views.
// Heights follow the screen: the tabs fill what the screen leaves between
// the status bar and the tab bar. The images that change with the colour
// scheme (background, card, rose, the torch's normal state) come with it.
class MainScreenLayout {
public:
    // Builds the tree under a new root view of the services' screen size in
    // points; the maps and the spinning buttons keep `services`, which
    // outlive the views.
    static MainScreenViews build(const platform::Services& services);

    static constexpr double kDesignWidth = 320;
    static constexpr double kStatusBar = 20;
    static constexpr double kTabBar = 49;
};
