/*
 * Builds vector tiles byte by byte, so that a test controls each field a decoder reads.
 * MvtGeometry turns grid points into command words, which go into an MvtFeature; features go into
 * an MvtLayer with the key and value tables their tags index; mvtTile then serialises the layers.
 * Nothing here checks the parts against each other, so a bad index, type or command is written as
 * given.
 */
#pragma once

#include "platform/tiles/vector/VectorTile.h"

#include <protozero/pbf_writer.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A geometry's commands as MVT 2.1 encodes them: the points of each given
// in the grid, their deltas from the cursor written zigzagged.
class MvtGeometry {
public:
    MvtGeometry& moveTo(const std::vector<platform::TilePoint>& points) { return command(1, points); }
    MvtGeometry& lineTo(const std::vector<platform::TilePoint>& points) { return command(2, points); }
    MvtGeometry& closePath()
    {
        words.push_back(commandWord(7, 1));
        return *this;
    }
    // A ring: MoveTo its first point, LineTo the rest, ClosePath.
    MvtGeometry& ring(const std::vector<platform::TilePoint>& points)
    {
        // Needs at least one point, since front() of an empty vector is undefined.
        moveTo({points.front()});
        lineTo({points.begin() + 1, points.end()});
        return closePath();
    }
    // Any word, for commands no encoder would write.
    MvtGeometry& raw(std::uint32_t word)
    {
        words.push_back(word);
        return *this;
    }

    // The low three bits hold the command and the rest its count: MoveTo one point is (1 << 3) | 1
    // = 9, LineTo three points is 26, ClosePath is 15.
    static std::uint32_t commandWord(std::uint32_t id, std::uint32_t count) { return (count << 3) | id; }

    std::vector<std::uint32_t> words;

private:
    MvtGeometry& command(std::uint32_t id, const std::vector<platform::TilePoint>& points)
    {
        words.push_back(commandWord(id, static_cast<std::uint32_t>(points.size())));
        for (const auto& p : points) {
            // Zigzag keeps small negative deltas small: 0, -1, 1, -2 become 0, 1, 2, 3. From a
            // cursor at (5, 5), the point (3, 6) has the deltas -2 and 1 and is written as 3, 2.
            words.push_back(protozero::encode_zigzag32(p.x - cursor_.x));
            words.push_back(protozero::encode_zigzag32(p.y - cursor_.y));
            // The cursor carries over to the next command, so a second ring is written relative to
            // the last point of the first. closePath and raw leave it where it is.
            cursor_ = p;
        }
        return *this;
    }
    platform::TilePoint cursor_;
};

struct MvtFeature {
    // `type`: 1 point, 2 line, 3 polygon; `tags`: key and value indexes in turn.
    explicit MvtFeature(std::uint32_t type, std::vector<std::uint32_t> geometry = {},
                        std::vector<std::uint32_t> tags = {}, std::optional<std::uint64_t> id = {})
        : type(type), geometry(std::move(geometry)), tags(std::move(tags)), id(id)
    {
    }
    std::uint32_t type;
    std::vector<std::uint32_t> geometry;
    std::vector<std::uint32_t> tags;
    std::optional<std::uint64_t> id;
};

struct MvtLayer {
    explicit MvtLayer(std::string name, std::vector<MvtFeature> features = {})
        : name(std::move(name)), features(std::move(features))
    {
    }
    MvtLayer& withTables(std::vector<std::string> keys, std::vector<platform::PropertyValue> values)
    {
        // The parameters hide the members of the same name, hence this->. Like the other with...
        // methods it returns the layer itself for chaining, so a chain begun on a temporary has to
        // be copied before the statement ends.
        this->keys = std::move(keys);
        this->values = std::move(values);
        return *this;
    }
    MvtLayer& withExtent(std::uint32_t extent)
    {
        this->extent = extent;
        return *this;
    }
    MvtLayer& withVersion(std::uint32_t version)
    {
        this->version = version;
        return *this;
    }

    std::string name;
    std::vector<MvtFeature> features;
    std::vector<std::string> keys;
    std::vector<platform::PropertyValue> values;
    // Unset writes no extent field, which leaves a reader to the format's default of 4096.
    std::optional<std::uint32_t> extent;
    std::uint32_t version = 2;
};

// A tile's protobuf bytes, as an encoder writes them.
inline std::string mvtTile(const std::vector<MvtLayer>& layers)
{
    std::string bytes;
    protozero::pbf_writer tile(bytes);
    for (const auto& layer : layers) {
        // A nested writer fills in its message's length when it is destroyed. Its parent must not
        // be written to before then, so each one lives in the scope of its own loop pass.
        protozero::pbf_writer out(tile, 3);
        out.add_uint32(15, layer.version);
        out.add_string(1, layer.name);
        for (const auto& feature : layer.features) {
            protozero::pbf_writer f(out, 2);
            if (feature.id)
                f.add_uint64(1, *feature.id);
            if (!feature.tags.empty())
                f.add_packed_uint32(2, feature.tags.begin(), feature.tags.end());
            f.add_enum(3, static_cast<std::int32_t>(feature.type));
            f.add_packed_uint32(4, feature.geometry.begin(), feature.geometry.end());
        }
        for (const auto& key : layer.keys)
            out.add_string(3, key);
        for (const auto& value : layer.values) {
            protozero::pbf_writer v(out, 4);
            // The alternative held picks the field, and with it the wire type a decoder meets: a
            // signed integer goes out zigzagged as sint64, an unsigned one as a plain uint64.
            if (const auto* s = std::get_if<std::string>(&value))
                v.add_string(1, *s);
            else if (const auto* d = std::get_if<double>(&value))
                v.add_double(3, *d);
            else if (const auto* i = std::get_if<std::int64_t>(&value))
                v.add_sint64(6, *i);
            else if (const auto* u = std::get_if<std::uint64_t>(&value))
                v.add_uint64(5, *u);
            else if (const auto* b = std::get_if<bool>(&value))
                v.add_bool(7, *b);
        }
        if (layer.extent)
            out.add_uint32(5, *layer.extent);
    }
    return bytes;
}

}  // namespace testsupport
