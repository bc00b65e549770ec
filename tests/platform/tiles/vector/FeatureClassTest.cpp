/*
 * Checks how features of two vector tile schemas are sorted into the classes they are drawn as, or
 * into none. Each row gives a schema, a layer name, a geometry type and properties, with the class
 * expected. The loop turns the layer name into a role, builds a feature from the rest and
 * classifies it. One table covers both schemas, so that differently named data can be seen to end
 * in the same class, and a layer name from the wrong schema in none.
 */
#include "platform/tiles/vector/FeatureClass.h"
#include "tests/platform/tiles/vector/HandBuiltTiles.h"

#include <gtest/gtest.h>

#include <optional>

using platform::Drawn;
using platform::FeatureClass;
using platform::Level;
using platform::VectorFeature;
using platform::VectorSchema;
using testsupport::Properties;

namespace {

// Short names keep the table's rows narrow enough to compare.
constexpr auto kOmt = VectorSchema::OpenMapTiles;
constexpr auto kProtomaps = VectorSchema::Protomaps;
using Type = VectorFeature::Type;

// One row of the table. Only what classification may depend on is here: there is no geometry, just
// its type.
struct Case {
    VectorSchema schema;
    const char* layer;
    Type type;
    // The type of a value counts as well as its content, since a number or flag may come as an
    // integer, a double, a bool or a string.
    Properties properties;
    // Empty when the feature isn't to be drawn, which is an expected result and not an error.
    std::optional<FeatureClass> expected;
};

// Names a row in a failure message, for example "OpenMapTiles waterway class=river".
std::string describe(const Case& c)
{
    std::string text = std::string(c.schema == kOmt ? "OpenMapTiles " : "Protomaps ") + c.layer;
    for (const auto& [key, value] : c.properties) {
        text += " " + key + "=";
        // Only strings are spelled out; get_if gives null for the other types, so an admin level
        // of 2 reads "admin_level=…".
        if (const auto* s = std::get_if<std::string>(&value))
            text += *s;
        else
            text += "…";
    }
    return text;
}

// The rows come in pairs or small groups that differ in one point, and that point is what they
// test. A stream with a tunnel mark is left out, but a motorway with one is kept at the tunnel
// level. Grass with the subclass park becomes a park. Lines in a land use layer and polygons in a
// road layer give nothing. To change a rule, look for its neighbouring rows first, as they mark
// where it stops.
TEST(FeatureClass, EachSchemasLayersAndClassesAsTheyAreDrawn)
{
    using P = platform::PropertyValue;
    // Numbers are read whatever their type: admin level 2 as an integer is a country border, 4.0
    // as a double a region border, and 8 nothing. A bridge may be marked with true and a tunnel
    // with the integer 1. A contour at 1300 is an index contour and one at 1320 is not, but an
    // index property of false makes 1300 a plain one. A row that names no level expects the
    // default one.
    const std::vector<Case> cases{
        // Water, waterways and culverts.
        {kOmt, "water", Type::Polygon, {{"class", P("lake")}}, FeatureClass{Drawn::Water}},
        {kOmt, "waterway", Type::LineString, {{"class", P("river")}}, FeatureClass{Drawn::River}},
        {kOmt, "waterway", Type::LineString, {{"class", P("ditch")}}, FeatureClass{Drawn::Stream}},
        {kOmt, "waterway", Type::LineString, {{"class", P("stream")}, {"brunnel", P("tunnel")}}, std::nullopt},
        {kProtomaps, "water", Type::Polygon, {{"kind", P("lake")}}, FeatureClass{Drawn::Water}},
        {kProtomaps, "water", Type::LineString, {{"kind", P("stream")}}, FeatureClass{Drawn::Stream}},
        {kProtomaps, "water", Type::Point, {{"kind", P("lake")}, {"name", P("Blausee")}}, std::nullopt},
        {kProtomaps, "earth", Type::Polygon, {}, FeatureClass{Drawn::Earth}},
        // Land cover and use: the subclass first where OpenMapTiles has one.
        {kOmt, "landcover", Type::Polygon, {{"class", P("wood")}}, FeatureClass{Drawn::Wood}},
        {kOmt, "landcover", Type::Polygon, {{"class", P("grass")}, {"subclass", P("park")}}, FeatureClass{Drawn::Park}},
        {kOmt, "landuse", Type::Polygon, {{"class", P("residential")}}, FeatureClass{Drawn::Residential}},
        {kOmt, "landuse", Type::Polygon, {{"class", P("kindergarten")}}, std::nullopt},
        {kOmt, "park", Type::Polygon, {{"class", P("nature_reserve")}}, FeatureClass{Drawn::Reserve}},
        {kProtomaps, "landuse", Type::Polygon, {{"kind", P("forest")}}, FeatureClass{Drawn::Wood}},
        {kProtomaps, "landcover", Type::Polygon, {{"kind", P("barren")}}, FeatureClass{Drawn::Rock}},
        {kProtomaps, "landuse", Type::LineString, {{"kind", P("forest")}}, std::nullopt},
        // Roads, paths and railways, with their levels.
        {kOmt, "transportation", Type::LineString, {{"class", P("minor")}}, FeatureClass{Drawn::Minor}},
        {kOmt,
         "transportation",
         Type::LineString,
         {{"class", P("primary")}, {"brunnel", P("bridge")}},
         FeatureClass{Drawn::Primary, Level::Bridge}},
        {kOmt,
         "transportation",
         Type::LineString,
         {{"class", P("motorway")}, {"brunnel", P("tunnel")}},
         FeatureClass{Drawn::Motorway, Level::Tunnel}},
        {kOmt,
         "transportation",
         Type::LineString,
         {{"class", P("path")}, {"subclass", P("steps")}},
         FeatureClass{Drawn::Steps}},
        {kOmt,
         "transportation",
         Type::LineString,
         {{"class", P("path")}, {"subclass", P("footway")}},
         FeatureClass{Drawn::Path}},
        {kOmt, "transportation", Type::LineString, {{"class", P("track")}}, FeatureClass{Drawn::Track}},
        {kOmt,
         "transportation",
         Type::LineString,
         {{"class", P("rail")}, {"subclass", P("rail")}},
         FeatureClass{Drawn::Rail}},
        {kOmt, "transportation", Type::LineString, {{"class", P("primary_construction")}}, std::nullopt},
        {kOmt, "transportation", Type::Polygon, {{"class", P("minor")}}, std::nullopt},
        {kProtomaps, "roads", Type::LineString, {{"kind", P("highway")}}, FeatureClass{Drawn::Motorway}},
        {kProtomaps,
         "roads",
         Type::LineString,
         {{"kind", P("major_road")}, {"kind_detail", P("trunk")}},
         FeatureClass{Drawn::Trunk}},
        {kProtomaps,
         "roads",
         Type::LineString,
         {{"kind", P("medium_road")}, {"kind_detail", P("tertiary")}},
         FeatureClass{Drawn::Tertiary}},
        {kProtomaps,
         "roads",
         Type::LineString,
         {{"kind", P("minor_road")}, {"kind_detail", P("service")}},
         FeatureClass{Drawn::Service}},
        {kProtomaps,
         "roads",
         Type::LineString,
         {{"kind", P("minor_road")}, {"kind_detail", P("residential")}, {"is_bridge", P(true)}},
         FeatureClass{Drawn::Minor, Level::Bridge}},
        {kProtomaps,
         "roads",
         Type::LineString,
         {{"kind", P("path")}, {"kind_detail", P("steps")}},
         FeatureClass{Drawn::Steps}},
        {kProtomaps,
         "roads",
         Type::LineString,
         {{"kind", P("path")}, {"kind_detail", P("track")}},
         FeatureClass{Drawn::Track}},
        {kProtomaps,
         "transit",
         Type::LineString,
         {{"kind", P("rail")}, {"is_tunnel", P(std::int64_t{1})}},
         FeatureClass{Drawn::Rail, Level::Tunnel}},
        // Buildings, borders, contours; layers that are names only.
        {kOmt, "building", Type::Polygon, {}, FeatureClass{Drawn::Building}},
        {kProtomaps, "buildings", Type::Polygon, {{"kind", P("building")}}, FeatureClass{Drawn::Building}},
        {kOmt, "boundary", Type::LineString, {{"admin_level", P(std::int64_t{2})}}, FeatureClass{Drawn::CountryBorder}},
        {kOmt, "boundary", Type::LineString, {{"admin_level", P(4.0)}}, FeatureClass{Drawn::RegionBorder}},
        {kOmt, "boundary", Type::LineString, {{"admin_level", P(std::int64_t{8})}}, std::nullopt},
        {kProtomaps, "boundaries", Type::LineString, {{"kind", P("country")}}, FeatureClass{Drawn::CountryBorder}},
        {kOmt, "contour", Type::LineString, {{"ele", P(std::int64_t{1300})}}, FeatureClass{Drawn::IndexContour}},
        {kOmt, "contour", Type::LineString, {{"ele", P(std::int64_t{1320})}}, FeatureClass{Drawn::Contour}},
        {kOmt,
         "contour",
         Type::LineString,
         {{"ele", P(std::int64_t{1300})}, {"index", P(false)}},
         FeatureClass{Drawn::Contour}},
        {kProtomaps,
         "contour",
         Type::LineString,
         {{"ele", P(1250.0)}, {"index", P("yes")}},
         FeatureClass{Drawn::IndexContour}},
        {kOmt, "place", Type::Point, {{"class", P("village")}}, std::nullopt},
        {kOmt, "roads", Type::LineString, {{"kind", P("highway")}}, std::nullopt},
        {kProtomaps, "transportation", Type::LineString, {{"class", P("minor")}}, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new feature for each row, so no property is left from the row before. Its geometry
        // stays empty.
        VectorFeature feature;
        feature.type = c.type;
        feature.properties = c.properties;
        // The feature doesn't know its layer, so the role has to be worked out from schema and
        // layer name first. An unknown name must also give a role that classify accepts, since
        // such rows expect an empty result. The description is built only if the comparison fails.
        EXPECT_EQ(platform::classify(c.schema, platform::layerRole(c.schema, c.layer), feature), c.expected)
            << describe(c);
    }
}

}  // namespace
