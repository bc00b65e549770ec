#pragma once

#include <string>

// The number text of a distance on the main screen.
class DistanceText {
public:
    DistanceText() = delete;

    // Narrowed to single precision, at most two fraction digits rounded
    // away from zero (1.2428 gives 1.25, 1.5 gives 1.5, 3 gives 3), the
    // device locale's decimal separator.
    static std::string stringDistance(double distance);
};
