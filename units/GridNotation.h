#pragma once

#include <cstdint>
#include <optional>
#include <string>

// How the camera's read-out, its stamps and the share text give a position:
// in the notation of the coordinate format code (latitude and longitude), on
// the UTM grid (UPS beyond it) or in MGRS. Stored as 0, 1 and 2.
enum class GridNotation : int32_t { AsCordType = 0, Utm = 1, Mgrs = 2 };

// A stored code as a notation; one that names none is the format code's.
GridNotation gridNotationFromCode(int64_t code);

// A position's reference on the chosen grid with the grid's name:
// {"UTM", "38S 444141 3684706"}, {"UPS", "Z 2106113 1398202"} beyond 84°N
// and 80°S, {"MGRS", "38S MB 44140 84706"}. None for the format code's
// notation, and where the position has no reference (GridReference.h).
struct NamedGridReference {
    std::string grid;
    std::string reference;
};
std::optional<NamedGridReference> gridReference(GridNotation notation, double latitude, double longitude);
