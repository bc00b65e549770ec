/*
 * Maps a scheme number to its full set of colours and image names, and gives the number that
 * follows it. Each set fills the struct by position, so the values must stay in the order of its
 * fields: two colours or two names swapped would still compile.
 */
#include "ui/main/ColorScheme.h"

ColorScheme ColorScheme::forType(int64_t colorType)
{
    switch (colorType) {
    case 0:
        return {QColor(56, 66, 72),    QColor(16, 33, 45),
                QColor(58, 67, 112),   QColor(81, 100, 110),
                QColor(130, 151, 163), QColor(182, 201, 214),
                QColor(174, 174, 174), "bgBlue",
                "blueCompass",         "blueRose",
                "btnFlashOFF"};
    case 1:
        return {QColor(56, 66, 72),    QColor(0, 0, 0),       QColor(77, 77, 77),    QColor(106, 106, 106),
                QColor(105, 105, 105), QColor(197, 197, 197), QColor(174, 174, 174), "bgBlack",
                "blackCompass",        "blackRose",           "blackFlashOff"};
    default:
        return {QColor::fromRgbF(200 / 255.0, 200 / 255.0, 200 / 255.0, 0.8),
                QColor(60, 92, 0),
                QColor(82, 124, 0),
                QColor(93, 145, 56),
                QColor(168, 255, 105),
                QColor(255, 255, 255),
                QColor(168, 255, 105),
                "bgGreen",
                "greenCompass",
                "greenRose",
                "greenFlashOff"};
    }
}

// Keeps to the numbers 0, 1 and 2 whatever comes in: 7, which forType shows as green, goes on to 0
// just as 2 does.
int64_t ColorScheme::next(int64_t colorType)
{
    if (colorType == 0)
        return 1;
    if (colorType == 1)
        return 2;
    return 0;
}
