/*
 * Works out which of two layer schemas a map follows, from its layer names alone. The names come
 * either from metadata JSON or from a stored tile that is inflated and decoded. Both readers
 * return a plain list that vectorSchemaOf can take as it is, and bad input gives an empty list,
 * for which no schema is found.
 */
#include "platform/tiles/vector/VectorSchemas.h"

#include "platform/tiles/vector/Inflate.h"
#include "platform/tiles/vector/MvtDecoder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace platform {

namespace {

constexpr std::size_t kMaxNames = 256;
constexpr std::size_t kMaxNameBytes = 64;

// The layers only one schema has; "contour" is the one OpenMapTiles layer
// the repository's tilemaker configuration adds.
constexpr std::array<std::string_view, 15> kOpenMapTilesOnly = {
    "transportation",
    "transportation_name",
    "building",
    "place",
    "mountain_peak",
    "boundary",
    "park",
    "waterway",
    "water_name",
    "aeroway",
    "aerodrome_label",
    "poi",
    "housenumber",
    "globallandcover",
    "contour",
};
constexpr std::array<std::string_view, 10> kProtomapsOnly = {
    "earth",  "roads", "transit", "buildings",     "boundaries",
    "places", "pois",  "natural", "physical_line", "physical_point",
};

// Counts entries of names, not distinct layers, so a name listed twice counts twice.
template <std::size_t N>
std::size_t countOf(std::span<const std::string> names, const std::array<std::string_view, N>& own)
{
    return std::count_if(names.begin(), names.end(), [&own](const std::string& name) {
        return std::find(own.begin(), own.end(), name) != own.end();
    });
}

}  // namespace

std::optional<VectorSchema> vectorSchemaOf(std::span<const std::string> layerNames)
{
    const std::size_t openMapTiles = countOf(layerNames, kOpenMapTilesOnly);
    const std::size_t protomaps = countOf(layerNames, kProtomapsOnly);
    // Only a strict lead decides: transportation, place and water against roads is 2 to 1 for
    // OpenMapTiles, while transportation and roads alone tie and give no schema.
    if (openMapTiles > protomaps)
        return VectorSchema::OpenMapTiles;
    if (protomaps > openMapTiles)
        return VectorSchema::Protomaps;
    return std::nullopt;
}

std::vector<std::string> vectorLayerNames(std::string_view json)
{
    // With exceptions turned off a parse error gives a discarded value, which is not an object and
    // so leaves by the check below.
    const auto document = nlohmann::json::parse(json, nullptr, false);
    std::vector<std::string> names;
    if (!document.is_object())
        return names;
    const auto layers = document.find("vector_layers");
    if (layers == document.end() || !layers->is_array())
        return names;
    for (const auto& layer : *layers) {
        if (names.size() == kMaxNames)
            break;
        // On an entry that is not an object find gives end(), so a stray number or string in the
        // array is skipped.
        const auto id = layer.find("id");
        if (id != layer.end() && id->is_string())
            names.push_back(id->get<std::string>().substr(0, kMaxNameBytes));
    }
    return names;
}

std::vector<std::string> vectorLayerNamesOfTile(std::string_view stored)
{
    std::string error;
    const auto inflated =
        isCompressed(stored) ? inflate(stored, MvtLimits::kMaxTileBytes, error) : std::optional<std::string>(stored);
    const auto tile = inflated ? decodeVectorTile(*inflated, error) : std::nullopt;
    std::vector<std::string> names;
    // The empty vector stands in when inflating or decoding failed; the text in error is dropped.
    for (const auto& layer : tile ? tile->layers : std::vector<VectorLayer>())
        names.push_back(layer.name);
    return names;
}

}  // namespace platform
