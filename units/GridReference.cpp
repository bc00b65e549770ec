/*
 * Turns a latitude and longitude into UTM/UPS and MGRS text. Both public functions start from one
 * helper, which rejects bad input, projects the point and has it written as MGRS; each then lays
 * out the result in its own way.
 */
#include "units/GridReference.h"

#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

struct GridPosition {
    int zone = 0;  // 0: UPS
    bool north = true;
    double easting = 0;
    double northing = 0;
    std::string mgrs;  // without spaces, to the metre
};

std::optional<GridPosition> gridPosition(double latitude, double longitude)
{
    // UTMUPS::Forward throws for a latitude beyond 90, so such input is turned away before the
    // call.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::abs(latitude) > 90)
        return std::nullopt;
    GridPosition grid;
    GeographicLib::UTMUPS::Forward(latitude, longitude, grid.zone, grid.north, grid.easting, grid.northing);
    GeographicLib::MGRS::Forward(grid.zone, grid.north, grid.easting, grid.northing, latitude, 5, grid.mgrs);
    return grid;
}

// The grid zone: "38S" in UTM, the polar letter in UPS.
std::string gridZone(const GridPosition& grid)
{
    return grid.mgrs.substr(0, grid.zone == 0 ? 1 : grid.zone < 10 ? 2 : 3);
}

}  // namespace

std::string utmText(double latitude, double longitude)
{
    const auto grid = gridPosition(latitude, longitude);
    if (!grid)
        return {};
    char numbers[48];
    // std::round takes halves away from zero, where %.0f alone would go to even: 444140.5 prints
    // as 444141, not 444140.
    std::snprintf(numbers, sizeof numbers, " %.0f %.0f", std::round(grid->easting), std::round(grid->northing));
    return gridZone(*grid) + numbers;
}

std::string mgrsText(double latitude, double longitude)
{
    const auto grid = gridPosition(latitude, longitude);
    if (!grid)
        return {};
    const std::string zone = gridZone(*grid);
    const std::string rest = grid->mgrs.substr(zone.size());
    // For "38SMB4414084706" the rest is "MB4414084706", cut after 2 and 7 characters.
    return zone + " " + rest.substr(0, 2) + " " + rest.substr(2, 5) + " " + rest.substr(7, 5);
}
