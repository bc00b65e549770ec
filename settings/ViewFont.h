#pragma once

#include <string>

// A font as the layouts name it: a font name (e.g. "Arial-BoldMT") and a
// size in points that may be fractional.
struct ViewFont {
    std::string name;
    double pointSize = 0;

    friend bool operator==(const ViewFont&, const ViewFont&) = default;
};
