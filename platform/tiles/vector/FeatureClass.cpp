/*
 * Decides what each feature of a vector tile is drawn as, for two tile schemas that name the same
 * things differently. layerRole() first turns a layer's name into a role common to both;
 * classify() then takes that role with each feature and reads the properties its schema uses. The
 * small lookups for areas, waterways and roads serve both schemas, with Protomaps' road kinds
 * translated first. An empty result means that the feature is not drawn, and it is the answer to
 * any word the tables lack.
 */
#include "platform/tiles/vector/FeatureClass.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

struct Word {
    std::string_view word;
    Drawn drawn;
};

// OpenMapTiles' landcover and landuse classes and subclasses and Protomaps'
// landuse and landcover kinds share most of their words: one table serves
// both. Sorted by word.
constexpr std::array kAreaWords{
    Word{"allotments", Drawn::Farmland},
    Word{"bare_rock", Drawn::Rock},
    Word{"barren", Drawn::Rock},
    Word{"beach", Drawn::Sand},
    Word{"bog", Drawn::Wetland},
    Word{"cemetery", Drawn::Cemetery},
    Word{"commercial", Drawn::Commercial},
    Word{"farmland", Drawn::Farmland},
    Word{"farmyard", Drawn::Farmland},
    Word{"forest", Drawn::Wood},
    Word{"garages", Drawn::Industrial},
    Word{"garden", Drawn::Park},
    Word{"glacier", Drawn::Glacier},
    Word{"golf_course", Drawn::Grass},
    Word{"grass", Drawn::Grass},
    Word{"grassland", Drawn::Grass},
    Word{"heath", Drawn::Grass},
    Word{"ice", Drawn::Glacier},
    Word{"industrial", Drawn::Industrial},
    Word{"marsh", Drawn::Wetland},
    Word{"meadow", Drawn::Grass},
    Word{"national_park", Drawn::Reserve},
    Word{"nature_reserve", Drawn::Reserve},
    Word{"neighbourhood", Drawn::Residential},
    Word{"orchard", Drawn::Farmland},
    Word{"park", Drawn::Park},
    Word{"pitch", Drawn::Pitch},
    Word{"playground", Drawn::Park},
    Word{"protected_area", Drawn::Reserve},
    Word{"quarry", Drawn::Rock},
    Word{"quarter", Drawn::Residential},
    Word{"railway", Drawn::Industrial},
    Word{"recreation_ground", Drawn::Park},
    Word{"residential", Drawn::Residential},
    Word{"retail", Drawn::Commercial},
    Word{"rock", Drawn::Rock},
    Word{"sand", Drawn::Sand},
    Word{"scree", Drawn::Rock},
    Word{"scrub", Drawn::Grass},
    Word{"stadium", Drawn::Pitch},
    Word{"suburb", Drawn::Residential},
    Word{"swamp", Drawn::Wetland},
    Word{"urban_area", Drawn::Residential},
    Word{"village_green", Drawn::Park},
    Word{"vineyard", Drawn::Farmland},
    Word{"wetland", Drawn::Wetland},
    Word{"wood", Drawn::Wood},
};
// areaOf() searches by halves, which misses words in an unsorted table; a new word put in the
// wrong place stops the build here.
static_assert(std::ranges::is_sorted(kAreaWords, {}, &Word::word));

std::optional<Drawn> areaOf(std::string_view word)
{
    const auto found = std::ranges::lower_bound(kAreaWords, word, {}, &Word::word);
    // lower_bound gives the first word not less than the one sought, so it may be a different one:
    // "parking" would land on "pitch".
    if (found == kAreaWords.end() || found->word != word)
        return std::nullopt;
    return found->drawn;
}

// Rests on the order of the Drawn enum: area classes must stand up to and including Building, and
// line classes after it. classify() picks the wanted geometry by this.
bool isArea(Drawn drawn) { return drawn <= Drawn::Building; }

// A flag as the makers write them: true, 1, "yes", "true" or "1".
bool isSet(const VectorFeature& feature, std::string_view key)
{
    // A missing property counts as not set, and so does any other text, such as "no".
    const PropertyValue* value = feature.property(key);
    if (!value)
        return false;
    if (const auto* flag = std::get_if<bool>(value))
        return *flag;
    if (const auto* text = std::get_if<std::string>(value))
        return *text == "yes" || *text == "true" || *text == "1";
    return feature.number(key).value_or(0) != 0;
}

// A contour marked as an index line, or without the mark one of every 100 m.
Drawn contourOf(const VectorFeature& feature)
{
    // The mark decides wherever it is present, even when it says no. Without it, a height of 300
    // leaves 0 and is an index line, 340 leaves 40 and is not; a missing height counts as 1, so it
    // makes a plain contour.
    const bool index =
        feature.property("index") ? isSet(feature, "index") : std::fmod(feature.number("ele").value_or(1), 100) == 0;
    return index ? Drawn::IndexContour : Drawn::Contour;
}

std::optional<Drawn> waterwayOf(std::string_view kind)
{
    if (kind == "river" || kind == "canal")
        return Drawn::River;
    if (kind == "stream" || kind == "drain" || kind == "ditch")
        return Drawn::Stream;
    return std::nullopt;
}

// OpenMapTiles' transportation classes, and Protomaps' road kinds once
// turned into them.
std::optional<Drawn> roadOf(std::string_view road, std::string_view detail)
{
    static constexpr std::array<std::pair<std::string_view, Drawn>, 10> kRoads{{
        {"motorway", Drawn::Motorway},
        {"trunk", Drawn::Trunk},
        {"primary", Drawn::Primary},
        {"secondary", Drawn::Secondary},
        {"tertiary", Drawn::Tertiary},
        {"minor", Drawn::Minor},
        {"service", Drawn::Service},
        {"busway", Drawn::Service},
        {"raceway", Drawn::Service},
        {"track", Drawn::Track},
    }};
    for (const auto& [name, drawn] : kRoads) {
        if (road == name)
            return drawn;
    }
    // The detail matters for paths alone: "path" with "steps" gives Steps, with anything else
    // Path.
    if (road == "path")
        return detail == "steps" ? Drawn::Steps : Drawn::Path;
    if (road == "rail" || road == "transit")
        return Drawn::Rail;
    return std::nullopt;
}

// Turns a Protomaps kind into the word roadOf() knows. The prefix tests take in longer details
// too: "major_road" with "trunk_link" gives "trunk", and "medium_road" with "tertiary_link" gives
// "tertiary". An unknown kind gives an empty word, which roadOf() does not find.
std::string_view protomapsRoad(std::string_view kind, std::string_view detail)
{
    if (kind == "highway")
        return "motorway";
    if (kind == "major_road")
        return detail.starts_with("trunk") ? "trunk" : "primary";
    if (kind == "medium_road")
        return detail.starts_with("tertiary") ? "tertiary" : "secondary";
    // "service" and "track" are themselves words of roadOf()'s table, so the detail is passed on
    // as it is.
    if (kind == "minor_road")
        return detail == "service" || detail == "track" ? detail : "minor";
    if (kind == "path")
        return detail == "track" ? "track" : "path";
    return {};
}

Level openMapTilesLevel(const VectorFeature& feature)
{
    const std::string_view brunnel = feature.text("brunnel");
    return brunnel == "tunnel" ? Level::Tunnel : brunnel == "bridge" ? Level::Bridge : Level::Ground;
}

Level protomapsLevel(const VectorFeature& feature)
{
    // The tunnel is asked first, so a feature with both flags set counts as one.
    return isSet(feature, "is_tunnel") ? Level::Tunnel : isSet(feature, "is_bridge") ? Level::Bridge : Level::Ground;
}

std::optional<FeatureClass> openMapTiles(LayerRole role, const VectorFeature& f)
{
    const std::string_view kind = f.text("class");
    switch (role) {
    case LayerRole::Water:
        // Water led through a tunnel is left out, here and for waterways, while roads in tunnels
        // are kept and carry their level.
        return openMapTilesLevel(f) == Level::Tunnel ? std::nullopt : std::optional(FeatureClass{Drawn::Water});
    case LayerRole::Waterway:
        if (openMapTilesLevel(f) == Level::Tunnel)
            return std::nullopt;
        if (const auto drawn = waterwayOf(kind))
            return FeatureClass{*drawn};
        return std::nullopt;
    case LayerRole::Landcover:
        // The subclass is the finer word and goes first: class "grass" with subclass "park" gives
        // Park. One the table lacks falls through to the class, so "grass" with an unknown
        // subclass gives Grass.
        if (const auto drawn = areaOf(f.text("subclass")))
            return FeatureClass{*drawn};
        [[fallthrough]];
    case LayerRole::Park:
        if (const auto drawn = areaOf(kind))
            return FeatureClass{*drawn};
        return std::nullopt;
    case LayerRole::Roads:
        if (const auto drawn = roadOf(kind, f.text("subclass")))
            return FeatureClass{*drawn, openMapTilesLevel(f)};
        return std::nullopt;
    case LayerRole::Boundaries: {
        // A border without a level counts as 99 and is not drawn. Level 2 makes a country border,
        // 3 and 4 a region's, and 6 nothing.
        const double level = f.number("admin_level").value_or(99);
        if (level <= 2)
            return FeatureClass{Drawn::CountryBorder};
        if (level <= 4)
            return FeatureClass{Drawn::RegionBorder};
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<FeatureClass> protomaps(LayerRole role, const VectorFeature& f)
{
    const std::string_view kind = f.text("kind");
    const std::string_view detail = f.text("kind_detail");
    switch (role) {
    case LayerRole::Earth:
        return FeatureClass{Drawn::Earth};
    case LayerRole::Water:
        // One layer holds both surfaces and lines here. A polygon is water whatever its kind;
        // anything else needs a waterway's kind and must not be in a tunnel.
        if (f.type == VectorFeature::Type::Polygon)
            return FeatureClass{Drawn::Water};
        if (const auto drawn = waterwayOf(kind); drawn && !isSet(f, "is_tunnel"))
            return FeatureClass{*drawn};
        return std::nullopt;
    case LayerRole::Landcover:
        if (const auto drawn = areaOf(kind))
            return FeatureClass{*drawn};
        return std::nullopt;
    case LayerRole::Roads:
        // The detail is handed over twice: once to choose the road word, and again because
        // roadOf() tells steps from paths by it.
        if (const auto drawn = roadOf(protomapsRoad(kind, detail), detail))
            return FeatureClass{*drawn, protomapsLevel(f)};
        return std::nullopt;
    case LayerRole::Railways:
        return kind == "rail" ? std::optional(FeatureClass{Drawn::Rail, protomapsLevel(f)}) : std::nullopt;
    case LayerRole::Boundaries:
        if (kind == "country")
            return FeatureClass{Drawn::CountryBorder};
        if (kind == "region")
            return FeatureClass{Drawn::RegionBorder};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

}  // namespace

// Names must match exactly. A layer not listed gets the role None, for which classify() finds
// nothing.
LayerRole layerRole(VectorSchema schema, std::string_view layer)
{
    struct Role {
        std::string_view layer;
        LayerRole role;
    };
    static constexpr std::array kOpenMapTiles{
        Role{"water", LayerRole::Water},         Role{"waterway", LayerRole::Waterway},
        Role{"landcover", LayerRole::Landcover}, Role{"landuse", LayerRole::Landcover},
        Role{"park", LayerRole::Park},           Role{"transportation", LayerRole::Roads},
        Role{"building", LayerRole::Buildings},  Role{"boundary", LayerRole::Boundaries},
        Role{"contour", LayerRole::Contours},
    };
    static constexpr std::array kProtomaps{
        Role{"earth", LayerRole::Earth},           Role{"water", LayerRole::Water},
        Role{"landuse", LayerRole::Landcover},     Role{"landcover", LayerRole::Landcover},
        Role{"natural", LayerRole::Landcover},     Role{"roads", LayerRole::Roads},
        Role{"transit", LayerRole::Railways},      Role{"buildings", LayerRole::Buildings},
        Role{"boundaries", LayerRole::Boundaries}, Role{"contour", LayerRole::Contours},
    };
    const auto find = [layer](const auto& roles) {
        const auto found = std::ranges::find(roles, layer, &Role::layer);
        return found == roles.end() ? LayerRole::None : found->role;
    };
    // Any schema but OpenMapTiles is looked up as Protomaps, as in classify(); a further schema
    // would need its own branch in both.
    return schema == VectorSchema::OpenMapTiles ? find(kOpenMapTiles) : find(kProtomaps);
}

std::optional<FeatureClass> classify(VectorSchema schema, LayerRole role, const VectorFeature& feature)
{
    std::optional<FeatureClass> found;
    // Buildings and contours are settled before the schemas part, since both treat them alike; the
    // two schema functions therefore have no case for these roles.
    if (role == LayerRole::Buildings)
        found = FeatureClass{Drawn::Building};
    else if (role == LayerRole::Contours)
        found = FeatureClass{contourOf(feature)};
    else
        found = schema == VectorSchema::OpenMapTiles ? openMapTiles(role, feature) : protomaps(role, feature);
    // Areas are polygons and lines lines, whatever a layer mixes.
    const auto wanted = found && isArea(found->drawn) ? VectorFeature::Type::Polygon : VectorFeature::Type::LineString;
    // Drops, for instance, a polygon of class "path" in a road layer: Path is a line class, so a
    // LineString is wanted. A point matches neither geometry and is always dropped, such as a
    // park's label point in a landuse layer.
    if (!found || feature.type != wanted)
        return std::nullopt;
    return found;
}

}  // namespace platform
