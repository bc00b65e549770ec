#pragma once

#include "settings/ViewFont.h"

#include <QFont>

class QPaintDevice;

// Turns the layouts' font names into installed faces. PostScript names of
// the Arial, Helvetica, Times and Courier families ("Arial-BoldMT",
// "ArialMT", "HelveticaNeue-Medium") map to the metric-compatible Liberation
// families with the weight and slant the name gives; other names are passed
// to the font matcher as family names.
class FontResolver {
public:
    // The face at the font's size in points, where one point is one unit of
    // the painter coordinates on `device` before any scaling.
    static QFont resolve(const ViewFont& font, const QPaintDevice& device);
};
