/*
 * Turns stored codes into notations and labels a position's grid reference with the name of its
 * grid.
 */
#include "units/GridNotation.h"

#include "units/GridReference.h"

#include <cctype>

GridNotation gridNotationFromCode(int64_t code)
{
    // The code is compared at its full 64 bits; a cast to the 32-bit enum first would turn
    // 4294967297 into 1, a valid notation.
    switch (code) {
    case static_cast<int64_t>(GridNotation::Utm):
        return GridNotation::Utm;
    case static_cast<int64_t>(GridNotation::Mgrs):
        return GridNotation::Mgrs;
    default:
        return GridNotation::AsCordType;
    }
}

std::optional<NamedGridReference> gridReference(GridNotation notation, double latitude, double longitude)
{
    if (notation == GridNotation::AsCordType)
        return std::nullopt;
    const bool utm = notation == GridNotation::Utm;
    std::string reference = utm ? utmText(latitude, longitude) : mgrsText(latitude, longitude);
    if (reference.empty())
        return std::nullopt;
    // A UTM reference begins with its zone's number, a UPS one with a letter.
    const bool polar = !std::isdigit(static_cast<unsigned char>(reference.front()));
    // The move gives up the text, so `polar` has to be read from its first character before this.
    return NamedGridReference{utm ? (polar ? "UPS" : "UTM") : "MGRS", std::move(reference)};
}
