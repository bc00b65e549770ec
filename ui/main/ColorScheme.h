#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

// The colours and images of one of the main screen's three schemes:
// 0 blue, 1 black, any other value green.
struct ColorScheme {
    QColor compassBorder;
    QColor tabsBackground;
    QColor tabSelected;
    QColor deselected;
    QColor captions;
    QColor values;
    QColor lowHigh;
    QString background;
    QString compassCard;
    QString compassRose;
    QString flashButton;

    static ColorScheme forType(int64_t colorType);
    // The next scheme of the colour button: 0 -> 1 -> 2 -> 0, any other -> 0.
    static int64_t next(int64_t colorType);
};
