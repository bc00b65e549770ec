#pragma once

#include <QColor>

#include <cstdint>

class SpinningButton;

// What the main screen's shell sets and its tabs read: the unit system, the
// north reference, the map in front, the colour scheme's colours and the
// refresh button tapped last. One value per screen, which its presenters
// share by reference.
struct ShellState {
    // Written by the shell.
    int64_t colorType = 0;
    bool isKmhUnit = false;
    bool isCelsiusUnit = false;  // the weather tab's; kept equal to isKmhUnit after load
    bool isTrueNorth = false;
    QColor tabSelectedColor;
    QColor deselectedColor;
    QColor weatherLabelColors;

    // Written by the map tab.
    bool isGoogleMap = false;

    // The position and the weather refresh buttons share it: whichever was
    // tapped last is the one the next weather answer stops.
    SpinningButton* btnRefresh = nullptr;
};
