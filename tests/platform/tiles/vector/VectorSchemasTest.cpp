/*
 * Tests how a vector map's schema is told from its layer names, and how those names are read from
 * the metadata JSON, including input that is broken or far too large.
 */
#include "platform/tiles/vector/VectorSchemas.h"

#include <gtest/gtest.h>

using platform::VectorSchema;

namespace {

TEST(VectorSchemas, TheSchemaWithMoreOfItsOwnLayers)
{
    // Names found in both schemas decide nothing. One name from each side, as with roads and
    // building, is a tie and gives no schema either.
    const struct {
        std::vector<std::string> names;
        std::optional<VectorSchema> schema;
    } cases[] = {
        {{"water", "waterway", "landcover", "landuse", "transportation", "transportation_name", "building", "place",
          "mountain_peak", "contour"},
         VectorSchema::OpenMapTiles},
        {{"earth", "water", "landuse", "landcover", "roads", "transit", "buildings", "boundaries", "places", "pois"},
         VectorSchema::Protomaps},
        {{"water", "landuse", "landcover"}, std::nullopt},  // both have these
        {{"roads", "building"}, std::nullopt},
        {{"streets", "addresses"}, std::nullopt},  // Shortbread, say
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::vectorSchemaOf(c.names), c.schema) << testing::PrintToString(c.names);
}

TEST(VectorSchemas, LayerNamesFromTheMetadataJson)
{
    // An entry without an id and one that is no object are passed over, and the names around them
    // are kept.
    EXPECT_EQ(platform::vectorLayerNames(
                  R"({"vector_layers": [{"id": "water", "fields": {}}, {"id": "place"}, {"fields": {}}, 7]})"),
              (std::vector<std::string>{"water", "place"}));
    for (const char* none : {"", "not json", "[]", R"({"vector_layers": {"id": "water"}})", R"({"name": "x"})"})
        EXPECT_TRUE(platform::vectorLayerNames(none).empty()) << none;

    // 300 layers with ids of 100 characters: the list must stop at 256 names and each name at 64
    // characters.
    std::string many = R"({"vector_layers": [)";
    for (int i = 0; i < 300; ++i)
        many += std::string(i ? "," : "") + R"({"id": ")" + std::string(100, 'a') + "\"}";
    const auto names = platform::vectorLayerNames(many + "]}");
    EXPECT_EQ(names.size(), 256u);
    EXPECT_EQ(names.front().size(), 64u);
}

}  // namespace
