#pragma once

#include "platform/TileSource.h"
#include "platform/tiles/vector/VectorTile.h"

#include <QImage>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using Properties = std::vector<std::pair<std::string, platform::PropertyValue>>;

inline platform::VectorFeature pointFeature(platform::TilePoint at, Properties properties)
{
    platform::VectorFeature f;
    f.type = platform::VectorFeature::Type::Point;
    f.points = {at};
    f.properties = std::move(properties);
    return f;
}

inline platform::VectorFeature lineFeature(platform::TilePath line, Properties properties)
{
    platform::VectorFeature f;
    f.type = platform::VectorFeature::Type::LineString;
    f.lines = {std::move(line)};
    f.properties = std::move(properties);
    return f;
}

inline platform::VectorFeature areaFeature(platform::TilePath outer, std::vector<platform::TilePath> inners,
                                           Properties properties)
{
    platform::VectorFeature f;
    f.type = platform::VectorFeature::Type::Polygon;
    f.polygons = {{std::move(outer), std::move(inners)}};
    f.properties = std::move(properties);
    return f;
}

// A rectangle wound clockwise on the screen, as MVT 2.1 winds outer rings.
inline platform::TilePath box(int left, int top, int right, int bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// The layer of that name in `tile`, added empty if it is not there yet.
inline platform::VectorLayer& layerOf(platform::VectorTile& tile, const std::string& name)
{
    for (auto& layer : tile.layers) {
        if (layer.name == name)
            return layer;
    }
    tile.layers.push_back({name, 4096, {}});
    return tile.layers.back();
}

// A copy of a drawn tile's pixels as an image, which may outlive the tile.
inline QImage imageOf(const platform::Tile& tile)
{
    return QImage(reinterpret_cast<const uchar*>(tile.pixels.data()), tile.size, tile.size, tile.size * 4,
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

}  // namespace testsupport
