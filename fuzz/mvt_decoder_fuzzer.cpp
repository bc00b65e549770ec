// Any bytes as a vector tile: decoded or refused, and what is decoded keeps
// within the decoder's limits.
#include "platform/tiles/vector/MvtDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The tile spans 0 to extent, so the upper bound is one extent further out than the lower: a band
// of 1 around an extent of 4096 would run from -4096 to 8192, both ends allowed.
bool inBand(const platform::TilePoint& p, std::uint32_t extent)
{
    const std::int64_t low = -platform::MvtLimits::kBandExtents * extent;
    const std::int64_t high = (platform::MvtLimits::kBandExtents + 1) * extent;
    return p.x >= low && p.x <= high && p.y >= low && p.y <= high;
}

bool wellFormed(const platform::VectorLayer& layer)
{
    // Comes first because the band for the points is computed from this extent.
    if (layer.extent < platform::MvtLimits::kMinExtent || layer.extent > platform::MvtLimits::kMaxExtent)
        return false;
    for (const auto& feature : layer.features) {
        for (const auto& p : feature.points)
            if (!inBand(p, layer.extent))
                return false;
        // A line needs two points to have a length, and a ring, outer or inner, three to enclose
        // an area.
        for (const auto& line : feature.lines)
            if (line.size() < 2)
                return false;
        for (const auto& polygon : feature.polygons) {
            if (polygon.outer.size() < 3)
                return false;
            for (const auto& inner : polygon.inners)
                if (inner.size() < 3)
                    return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto tile = platform::decodeVectorTile(std::string_view(reinterpret_cast<const char*>(data), size), error);
    // A refusal has to come with a reason.
    if (!tile && error.empty())
        __builtin_trap();
    if (tile && tile->layers.size() > platform::MvtLimits::kMaxLayers)
        __builtin_trap();
    // A refused tile yields an empty list here, so its layers are not touched.
    for (const auto& layer : tile ? tile->layers : std::vector<platform::VectorLayer>{})
        if (!wellFormed(layer))
            __builtin_trap();
    return 0;
}
