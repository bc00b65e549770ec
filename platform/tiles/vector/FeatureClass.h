#pragma once

#include "platform/tiles/vector/VectorTile.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// What a feature is drawn as, whichever schema it came in. Areas come
// first, bottom to top; then lines, roads from the least to the greatest.
enum class Drawn : std::uint8_t {
    Earth,
    Residential,
    Commercial,
    Industrial,
    Farmland,
    Grass,
    Park,
    Cemetery,
    Pitch,
    Wood,
    Wetland,
    Sand,
    Rock,
    Glacier,
    Water,
    Reserve,  // a nature reserve or national park: its edge alone
    Building,
    Stream,
    River,
    Contour,
    IndexContour,
    Path,
    Track,
    Steps,
    Rail,
    Service,
    Minor,
    Tertiary,
    Secondary,
    Primary,
    Trunk,
    Motorway,
    RegionBorder,
    CountryBorder,
};
inline constexpr int kDrawnCount = static_cast<int>(Drawn::CountryBorder) + 1;

// Where a road, path or railway runs.
enum class Level : std::uint8_t { Tunnel, Ground, Bridge };
inline constexpr int kLevelCount = 3;

struct FeatureClass {
    Drawn drawn;
    Level level = Level::Ground;
    friend bool operator==(const FeatureClass&, const FeatureClass&) = default;
};

// What a layer of a schema holds, as far as drawing goes.
enum class LayerRole : std::uint8_t {
    None,  // not drawn (names, points of interest, layers of other makers)
    Earth,
    Water,  // areas, and in Protomaps' layer the waterways too
    Waterway,
    Landcover,  // landcover and landuse alike
    Park,
    Roads,
    Railways,  // Protomaps' transit
    Buildings,
    Boundaries,
    Contours,  // our own tilemaker configuration's `contour` layer, in either schema
};

LayerRole layerRole(VectorSchema schema, std::string_view layer);

// How a feature of a layer of that role is drawn; nothing for one that is
// not (a point, an unknown class, a waterway in a culvert). Any thread.
std::optional<FeatureClass> classify(VectorSchema schema, LayerRole role, const VectorFeature& feature);

}  // namespace platform
