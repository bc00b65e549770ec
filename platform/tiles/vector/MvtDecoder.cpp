/*
 * Turns the protobuf bytes of a vector tile into layers of features with points, lines or polygons
 * and their properties. decodeVectorTile walks the layers, readLayer gathers one layer's tables
 * and then has readFeature decode each feature against them, and Commands turns the geometry
 * integers into grid points. One Budget passes through all of them, so that points and properties
 * are counted over the whole tile. A broken rule throws from wherever it is found, and
 * decodeVectorTile turns that into the error text; what is merely left out comes back as an empty
 * optional instead.
 */
#include "platform/tiles/vector/MvtDecoder.h"

#include <protozero/exception.hpp>
#include <protozero/pbf_reader.hpp>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

using WireType = protozero::pbf_wire_type;

// Field numbers of the MVT 2.1 protobuf schema.
enum TileField : protozero::pbf_tag_type { kTileLayers = 3 };
enum LayerField : protozero::pbf_tag_type {
    kLayerName = 1,
    kLayerFeatures = 2,
    kLayerKeys = 3,
    kLayerValues = 4,
    kLayerExtent = 5,
    kLayerVersion = 15,
};
enum FeatureField : protozero::pbf_tag_type {
    kFeatureId = 1,
    kFeatureTags = 2,
    kFeatureType = 3,
    kFeatureGeometry = 4
};
enum ValueField : protozero::pbf_tag_type {
    kValueString = 1,
    kValueFloat = 2,
    kValueDouble = 3,
    kValueInt = 4,
    kValueUint = 5,
    kValueSint = 6,
    kValueBool = 7,
};
enum Command : std::uint32_t { kMoveTo = 1, kLineTo = 2, kClosePath = 7 };

// Thrown by expect() at any depth and caught in decodeVectorTile, so the readers between need no
// error paths of their own.
struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void expect(bool condition, const char* what)
{
    if (!condition)
        throw Malformed(what);
}

// To be called before each typed getter: protozero checks the wire type there by assertion only,
// so without this a release build would read the field's bytes as something else.
void expectWireType(const protozero::pbf_reader& field, WireType type)
{
    expect(field.wire_type() == type, "a field of the wrong wire type");
}

// What the whole tile has used of its limits so far.
struct Budget {
    // These only grow, and count what was read rather than what was kept: the points of a feature
    // later left out stay counted.
    std::size_t points = 0;
    std::size_t properties = 0;
    std::size_t propertyBytes = 0;
};

// A feature's geometry commands, their parameters turned into points of
// the grid as the cursor moves.
class Commands {
public:
    // For an extent of 4096 the cursor may range from -8192 to 12288 on both axes. `budget` is
    // held by reference and has to outlive this object.
    Commands(protozero::iterator_range<protozero::pbf_reader::const_uint32_iterator> range, std::uint32_t extent,
             Budget& budget)
        : at_(range.begin()),
          end_(range.end()),
          low_(-MvtLimits::kBandExtents * extent),
          high_((MvtLimits::kBandExtents + 1) * extent),
          budget_(budget)
    {
    }

    bool done() const { return at_ == end_; }

    // The next command's id and count.
    std::pair<std::uint32_t, std::uint32_t> command()
    {
        // The low three bits are the id and the rest the count: 9 is one MoveTo, 18 is two LineTo,
        // 15 is one ClosePath. There is no check for the end here, so callers ask done() first.
        const std::uint32_t value = *at_++;
        return {value & 7, value >> 3};
    }

    // Each parameter is a zigzag step from the cursor, not a position: 1 is -1, 2 is 1, 3 is -2.
    // The end is checked before each half, as a pair may be cut after its x.
    TilePoint point()
    {
        expect(at_ != end_, "a command short of its parameters");
        x_ += protozero::decode_zigzag32(*at_++);
        expect(at_ != end_, "a command short of its parameters");
        y_ += protozero::decode_zigzag32(*at_++);
        // Checked after every step, so the 64-bit cursor cannot overflow, and at the largest
        // extent, 65536, it stays within -131072 to 196608, which the narrowing below keeps
        // exactly.
        expect(x_ >= low_ && x_ <= high_ && y_ >= low_ && y_ <= high_, "a coordinate far outside the tile");
        expect(++budget_.points <= MvtLimits::kMaxPointsPerTile, "more points than a tile may hold");
        return {static_cast<std::int32_t>(x_), static_cast<std::int32_t>(y_)};
    }

    // `count` comes from the tile and can reach 2^29 - 1, so no memory is reserved for it. point()
    // throws once the parameters or the tile's points run out, which ends the loop early.
    void points(std::uint32_t count, std::vector<TilePoint>& into)
    {
        for (std::uint32_t i = 0; i < count; ++i)
            into.push_back(point());
    }

private:
    protozero::pbf_reader::const_uint32_iterator at_;
    protozero::pbf_reader::const_uint32_iterator end_;
    // The cursor starts at 0, 0 for each feature and carries on from one command, line or ring to
    // the next; a part that is dropped must still be read in full, or those after it would shift.
    std::int64_t x_ = 0;
    std::int64_t y_ = 0;
    const std::int64_t low_;
    const std::int64_t high_;
    Budget& budget_;
};

void readPoints(Commands& commands, VectorFeature& feature)
{
    // Several MoveTo commands are taken, each with one or more points, and all go into the one
    // list.
    while (!commands.done()) {
        const auto [id, count] = commands.command();
        expect(id == kMoveTo && count > 0, "a point geometry of other commands than MoveTo");
        commands.points(count, feature.points);
    }
}

// One MoveTo and one LineTo: the start of a line or ring and the rest.
TilePath readPath(Commands& commands)
{
    // Callers have checked done(), so the first command is there. The path returned has at least
    // two points, which the callers' use of front() and begin() + 1 relies on.
    TilePath path;
    const auto [moveId, moveCount] = commands.command();
    expect(moveId == kMoveTo && moveCount == 1, "a line or ring not begun by one MoveTo");
    path.push_back(commands.point());
    expect(!commands.done(), "a MoveTo with no LineTo after it");
    const auto [lineId, lineCount] = commands.command();
    expect(lineId == kLineTo && lineCount > 0, "a MoveTo with no LineTo after it");
    commands.points(lineCount, path);
    return path;
}

void readLines(Commands& commands, VectorFeature& feature)
{
    while (!commands.done()) {
        TilePath line = readPath(commands);
        // One point unlike the first is enough, so a line that goes out and back to its start is
        // kept, while one that repeats a single point is dropped.
        const bool hasLength =
            std::any_of(line.begin() + 1, line.end(), [&line](const TilePoint& p) { return p != line.front(); });
        if (hasLength)
            feature.lines.push_back(std::move(line));
    }
}

// Twice the ring's signed area; positive for a ring clockwise in the grid.
std::int64_t doubledArea(const TilePath& ring)
{
    // The shoelace sum; the modulo joins the last point to the first, as rings do not repeat it.
    // The square 0,0 10,0 10,10 0,10 gives 0 + 100 + 100 + 0 = 200. With coordinates and points
    // bounded by MvtLimits the sum stays far below 64 bits.
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const TilePoint& a = ring[i];
        const TilePoint& b = ring[(i + 1) % ring.size()];
        sum += std::int64_t{a.x} * b.y - std::int64_t{b.x} * a.y;
    }
    return sum;
}

void readPolygons(Commands& commands, VectorFeature& feature)
{
    bool outerClockwise = true;
    while (!commands.done()) {
        TilePath ring = readPath(commands);
        expect(!commands.done(), "a ring not closed by ClosePath");
        // ClosePath has no parameters and does not move the cursor: the next ring's MoveTo counts
        // from this ring's last point, not from its first.
        const auto [closeId, closeCount] = commands.command();
        expect(closeId == kClosePath && closeCount == 1, "a ring not closed by ClosePath");
        const std::int64_t area = ring.size() >= 3 ? doubledArea(ring) : 0;
        if (area == 0)
            continue;
        // The first ring with an area sets the winding and so always counts as outer. That is why
        // polygons.back() below is never called on an empty list.
        if (feature.polygons.empty())
            outerClockwise = area > 0;
        if ((area > 0) == outerClockwise)
            feature.polygons.push_back({std::move(ring), {}});
        else
            feature.polygons.back().inners.push_back(std::move(ring));
    }
}

PropertyValue readValue(protozero::pbf_reader value)
{
    // If the message sets several fields the last one read wins, and if it sets none the value
    // stays as default-made. Floats are widened to double.
    PropertyValue read;
    while (value.next()) {
        switch (value.tag()) {
        case kValueString:
            expectWireType(value, WireType::length_delimited);
            read = value.get_string();
            break;
        case kValueFloat:
            expectWireType(value, WireType::fixed32);
            read = double{value.get_float()};
            break;
        case kValueDouble:
            expectWireType(value, WireType::fixed64);
            read = value.get_double();
            break;
        case kValueInt:
            expectWireType(value, WireType::varint);
            read = value.get_int64();
            break;
        case kValueUint:
            expectWireType(value, WireType::varint);
            read = value.get_uint64();
            break;
        case kValueSint:
            expectWireType(value, WireType::varint);
            read = value.get_sint64();
            break;
        case kValueBool:
            expectWireType(value, WireType::varint);
            read = value.get_bool();
            break;
        default:
            value.skip();
        }
    }
    return read;
}

// No copy is made: the view points into the tile's own bytes, so the keys in LayerTables are good
// only while decodeVectorTile's `bytes` are.
std::string_view viewOf(protozero::data_view view) { return {view.data(), view.size()}; }

struct LayerTables {
    std::vector<std::string_view> keys;
    std::vector<PropertyValue> values;
};

std::size_t bytesOf(const PropertyValue& value)
{
    // Only text is counted in bytes, since its length is up to the tile; the other kinds are held
    // by the count of properties alone.
    const auto* text = std::get_if<std::string>(&value);
    return text ? text->size() : 0;
}

void readProperties(protozero::iterator_range<protozero::pbf_reader::const_uint32_iterator> tags,
                    const LayerTables& tables, Budget& budget, VectorFeature& feature)
{
    // The tags are pairs of indexes into the layer's tables, counted from 0: 0, 3, 1, 3 gives key
    // 0 and key 1 the same value 3.
    for (auto at = tags.begin(); at != tags.end();) {
        const std::uint32_t key = *at++;
        expect(at != tags.end(), "a property key without its value");
        const std::uint32_t value = *at++;
        expect(key < tables.keys.size() && value < tables.values.size(), "a property index past its table");
        const PropertyValue& copied = tables.values[value];
        // Counted before the copy is made. A long text stored once in the table can be named by
        // very many features, so a small tile could otherwise grow into a great deal of memory.
        budget.propertyBytes += tables.keys[key].size() + bytesOf(copied);
        expect(++budget.properties <= MvtLimits::kMaxPropertiesPerTile &&
                   budget.propertyBytes <= MvtLimits::kMaxPropertyBytesPerTile,
               "more properties than a tile may hold");
        feature.properties.emplace_back(std::string(tables.keys[key]), copied);
    }
}

bool hasGeometry(const VectorFeature& feature)
{
    return !feature.points.empty() || !feature.lines.empty() || !feature.polygons.empty();
}

// The feature, or nothing when it is one to leave out.
std::optional<VectorFeature> readFeature(protozero::pbf_reader message, const LayerTables& tables, std::uint32_t extent,
                                         Budget& budget)
{
    VectorFeature feature;
    std::uint32_t type = 0;
    // Protobuf fields may come in any order, so both ranges are only noted here and read after the
    // loop, when the type that says how to read the geometry is known. A missing field leaves its
    // range empty.
    protozero::iterator_range<protozero::pbf_reader::const_uint32_iterator> tags;
    protozero::iterator_range<protozero::pbf_reader::const_uint32_iterator> geometry;
    while (message.next()) {
        switch (message.tag()) {
        case kFeatureId:
            expectWireType(message, WireType::varint);
            feature.id = message.get_uint64();
            break;
        case kFeatureTags:
            expectWireType(message, WireType::length_delimited);
            tags = message.get_packed_uint32();
            break;
        case kFeatureType:
            expectWireType(message, WireType::varint);
            type = message.get_uint32();
            break;
        case kFeatureGeometry:
            expectWireType(message, WireType::length_delimited);
            geometry = message.get_packed_uint32();
            break;
        default:
            message.skip();
        }
    }
    Commands commands(geometry, extent, budget);
    switch (type) {
    case 1:
        feature.type = VectorFeature::Type::Point;
        readPoints(commands, feature);
        break;
    case 2:
        feature.type = VectorFeature::Type::LineString;
        readLines(commands, feature);
        break;
    case 3:
        feature.type = VectorFeature::Type::Polygon;
        readPolygons(commands, feature);
        break;
    default:
        // The geometry of an unknown type is not read at all, so nothing in it can fail the tile.
        return std::nullopt;
    }
    // Lines and rings may all have been dropped above. Leaving the feature out before its
    // properties are read keeps them from using up the budget.
    if (!hasGeometry(feature))
        return std::nullopt;
    readProperties(tags, tables, budget, feature);
    return feature;
}

// The layer, or nothing when it is of a version this does not read.
std::optional<VectorLayer> readLayer(protozero::pbf_reader message, Budget& budget)
{
    VectorLayer layer;
    LayerTables tables;
    // Features wait here as views until the whole message is read, because the keys, values and
    // extent they depend on may follow them in the layer.
    std::vector<protozero::data_view> features;
    bool named = false;
    // The schema's default, for a layer that does not state its version.
    std::uint32_t version = 1;
    while (message.next()) {
        switch (message.tag()) {
        case kLayerName:
            expectWireType(message, WireType::length_delimited);
            layer.name = message.get_string();
            named = true;
            break;
        case kLayerFeatures:
            expectWireType(message, WireType::length_delimited);
            expect(features.size() < MvtLimits::kMaxFeaturesPerLayer, "more features than a layer may hold");
            features.push_back(message.get_view());
            break;
        case kLayerKeys:
            expectWireType(message, WireType::length_delimited);
            expect(tables.keys.size() < MvtLimits::kMaxKeysPerLayer, "more keys than a layer may hold");
            tables.keys.push_back(viewOf(message.get_view()));
            break;
        case kLayerValues:
            expectWireType(message, WireType::length_delimited);
            expect(tables.values.size() < MvtLimits::kMaxValuesPerLayer, "more values than a layer may hold");
            tables.values.push_back(readValue(message.get_message()));
            break;
        case kLayerExtent:
            expectWireType(message, WireType::varint);
            layer.extent = message.get_uint32();
            break;
        case kLayerVersion:
            expectWireType(message, WireType::varint);
            version = message.get_uint32();
            break;
        default:
            message.skip();
        }
    }
    // These checks come before the version is looked at, so a layer without a name fails the whole
    // tile even if its version would have had it left out.
    expect(named, "a layer without a name");
    expect(layer.extent >= MvtLimits::kMinExtent && layer.extent <= MvtLimits::kMaxExtent,
           "a layer's extent out of range");
    if (version != 1 && version != 2)
        return std::nullopt;
    for (const auto& view : features) {
        if (auto feature = readFeature(protozero::pbf_reader(view), tables, layer.extent, budget))
            layer.features.push_back(std::move(*feature));
    }
    return layer;
}

}  // namespace

std::optional<VectorTile> decodeVectorTile(std::string_view bytes, std::string& error)
{
    if (bytes.size() > MvtLimits::kMaxTileBytes) {
        error = "a tile larger than a tile may be";
        return std::nullopt;
    }
    try {
        VectorTile tile;
        // One for the tile, not one for each layer: many layers, each modest, still add up against
        // the same limits.
        Budget budget;
        protozero::pbf_reader message(bytes.data(), bytes.size());
        std::size_t layers = 0;
        while (message.next()) {
            if (message.tag() != kTileLayers) {
                message.skip();
                continue;
            }
            expectWireType(message, WireType::length_delimited);
            expect(++layers <= MvtLimits::kMaxLayers, "more layers than a tile may hold");
            if (auto layer = readLayer(message.get_message(), budget))
                tile.layers.push_back(std::move(*layer));
        }
        // Empty input reaches this with no layers and is a good, empty tile, not an error.
        return tile;
    } catch (const Malformed& malformed) {
        // The half-built tile is gone by now, so a caller never gets the layers read before the
        // fault.
        error = malformed.what();
    } catch (const protozero::exception& broken) {
        error = std::string("a broken protobuf (") + broken.what() + ")";
    }
    return std::nullopt;
}

}  // namespace platform
