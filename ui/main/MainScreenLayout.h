#pragma once

#include "ui/main/MainScreenViews.h"

#include <QSizeF>

// The main screen's layout: a design 320 points wide. Containers that the
// screen scales at load (resizeViews) get their design frames; what lies
// inside them is placed at design size times the scale factor, since nothing
// scales it later; fonts are design sizes, scaled at load with the views.
// Heights follow the screen: the tabs fill what the screen leaves between
// the status bar and the tab bar. The images that change with the colour
// scheme (background, card, rose, the torch's normal state) come with it.
class MainScreenLayout {
public:
    // Builds the tree under a new root view of the screen's size in points.
    static MainScreenViews build(QSizeF screen);

    static constexpr double kDesignWidth = 320;
    static constexpr double kStatusBar = 20;
    static constexpr double kTabBar = 49;
};
