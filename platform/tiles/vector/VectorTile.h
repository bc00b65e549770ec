#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// One decoded Mapbox Vector Tile (2.1): layers of features whose geometry is
// in the layer's own grid, 0..extent across the tile, x from the west and y
// from the north. Coordinates may lie outside the grid (the tile's buffer),
// within what the decoder accepts.
struct TilePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const TilePoint&, const TilePoint&) = default;
};
using TilePath = std::vector<TilePoint>;

// A polygon: its outer ring and the holes in it. Rings are closed
// implicitly (the last point is not repeated).
struct TilePolygon {
    TilePath outer;
    std::vector<TilePath> inners;
};

using PropertyValue = std::variant<std::monostate, std::string, double, std::int64_t, std::uint64_t, bool>;

struct VectorFeature {
    enum class Type { Unknown, Point, LineString, Polygon };
    Type type = Type::Unknown;
    std::optional<std::uint64_t> id;
    std::vector<TilePoint> points;      // Point
    std::vector<TilePath> lines;        // LineString
    std::vector<TilePolygon> polygons;  // Polygon
    std::vector<std::pair<std::string, PropertyValue>> properties;

    // The value of a property, or nullptr.
    const PropertyValue* property(std::string_view key) const;
    // A string property's value, or empty.
    std::string_view text(std::string_view key) const;
    // A numeric property's value as a double.
    std::optional<double> number(std::string_view key) const;
};

struct VectorLayer {
    std::string name;
    std::uint32_t extent = 4096;
    std::vector<VectorFeature> features;
};

struct VectorTile {
    std::vector<VectorLayer> layers;
    // The layer of that name, or nullptr.
    const VectorLayer* layer(std::string_view name) const;
};

// The layer schemas the app draws: the names and classes of the layers.
enum class VectorSchema {
    OpenMapTiles,  // tilemaker's and planetiler's default
    Protomaps,     // the Protomaps basemap of the free PMTiles builds
};

}  // namespace platform
