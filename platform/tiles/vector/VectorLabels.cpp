/*
 * Collects the names to write on one drawn tile from the layers of a decoded vector tile. The
 * layer's name and the schema decide a role, and the role decides how a feature becomes a label:
 * places, peaks and still waters at one anchor point, roads and rivers along their lines. All
 * labels share one scale of importance, where the kind gives the hundreds and details of the
 * feature the rest. Nothing is sorted or tested for overlap here; labels come out in the order of
 * layers and features.
 */
#include "platform/tiles/vector/VectorLabels.h"

#include "platform/tiles/vector/FeatureClass.h"
#include "platform/tiles/vector/TileFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

namespace platform {

namespace {

enum class NameRole { None, Places, Peaks, Water, Roads };

// The two schemas name their layers differently, and a layer not listed gives no labels. The role
// says only where to look: `pois` may hold other points, which peakText turns away by their kind.
NameRole nameRole(VectorSchema schema, std::string_view layer)
{
    if (schema == VectorSchema::OpenMapTiles) {
        return layer == "place"                 ? NameRole::Places
               : layer == "mountain_peak"       ? NameRole::Peaks
               : layer == "water_name"          ? NameRole::Water
               : layer == "transportation_name" ? NameRole::Roads
                                                : NameRole::None;
    }
    return layer == "places"  ? NameRole::Places
           : layer == "pois"  ? NameRole::Peaks
           : layer == "water" ? NameRole::Water
           : layer == "roads" ? NameRole::Roads
                              : NameRole::None;
}

// A kind of name: its rank among all labels (hundreds) and its text's size
// in pixels of a 256-pixel tile.
struct Rank {
    std::string_view word;
    int rank;
    float text;
};

// Rank and text size are independent: a city is written larger than a country yet ranks below it.
// A word not in the table gets no label.
constexpr std::array kPlaces{
    Rank{"country", 90, 14},
    Rank{"state", 80, 12},
    Rank{"province", 80, 12},
    Rank{"region", 80, 12},
    Rank{"city", 70, 16},
    Rank{"town", 60, 14},
    Rank{"village", 50, 12.5},
    Rank{"suburb", 45, 11},
    Rank{"macrohood", 45, 11},
    Rank{"hamlet", 40, 11},
    Rank{"island", 40, 11},
    Rank{"quarter", 35, 10.5},
    Rank{"neighbourhood", 35, 10.5},
    Rank{"isolated_dwelling", 30, 10},
    Rank{"locality", 30, 10},
};
constexpr std::array kWaters{
    Rank{"ocean", 85, 14}, Rank{"sea", 75, 13},   Rank{"bay", 55, 12},    Rank{"strait", 55, 12},
    Rank{"lake", 55, 12},  Rank{"water", 55, 12}, Rank{"lagoon", 55, 12}, Rank{"reservoir", 55, 12},
};
constexpr int kPeakRank = 42;
constexpr float kPeakText = 11;
constexpr float kRoadText = 10.5f;

// Returns a pointer into one of the constant tables, so it stays valid; null when the word is not
// listed.
const Rank* rankOf(std::span<const Rank> ranks, std::string_view word)
{
    const auto found = std::ranges::find(ranks, word, &Rank::word);
    return found == ranks.end() ? nullptr : &*found;
}

// Within its kind, a place ranks by population, else by the file's rank
// (1 the greatest).
int placeOrder(const VectorFeature& f)
{
    // Ten steps for each power of ten: a population of 1,000,000 gives 60, so a city of that size
    // has importance 7060. The cap of 99 keeps a place from reaching the next rank. Without a
    // population, rank 3 gives 47.
    if (const auto population = f.number("population"); population && *population > 0)
        return std::clamp(static_cast<int>(std::log10(*population) * 10), 0, 99);
    if (const auto rank = f.number("rank"))
        return std::clamp(50 - static_cast<int>(*rank), 0, 50);
    return 0;
}

// Outside OpenMapTiles, a kind of `locality` covers settlements of many sizes, so the detail
// decides: `hamlet` ranks 40, while an unlisted or absent detail counts as a town at 60. Other
// kinds are looked up directly.
const Rank* placeRank(VectorSchema schema, const VectorFeature& f)
{
    if (schema == VectorSchema::OpenMapTiles)
        return rankOf(kPlaces, f.text("class"));
    const std::string_view kind = f.text("kind");
    if (kind != "locality")
        return rankOf(kPlaces, kind);
    const Rank* detail = rankOf(kPlaces, f.text("kind_detail"));
    return detail ? detail : rankOf(kPlaces, "town");
}

// "Hochkopf 2183 m", or either part alone.
std::string peakText(VectorSchema schema, const VectorFeature& f)
{
    const std::string_view kind = f.text(schema == VectorSchema::OpenMapTiles ? "class" : "kind");
    // An empty class is accepted only in the OpenMapTiles schema. An empty result means no label.
    if (kind != "peak" && kind != "volcano" && !(schema == VectorSchema::OpenMapTiles && kind.empty()))
        return {};
    std::string text(f.text("name"));
    const auto elevation = f.number(schema == VectorSchema::OpenMapTiles ? "ele" : "elevation");
    // Elevations of 10,000 or more either way are left out of the text, but the name is kept.
    if (elevation && std::abs(*elevation) < 10'000) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(std::lround(*elevation)) + " m";
    }
    return text;
}

// The zoom from which a road's name is offered.
int firstNameZoom(Drawn road) { return road >= Drawn::Secondary ? 12 : road >= Drawn::Minor ? 14 : 15; }

double lengthOf(const QPolygonF& piece)
{
    double length = 0;
    for (qsizetype i = 1; i < piece.size(); ++i)
        length += std::hypot(piece[i].x() - piece[i - 1].x(), piece[i].y() - piece[i - 1].y());
    return length;
}

// Builds up the labels of one drawn tile over several layers. It keeps a reference to the style,
// which must outlive it. Text sizes are given for 256 pixels and scaled: at 512 a size of 16
// becomes 32.
class Gatherer {
public:
    Gatherer(VectorSchema schema, TileKey source, TileKey drawn, const VectorStyle& style, int pixels)
        : schema_(schema), source_(source), drawn_(drawn), style_(style), pixels_(pixels), scale_(pixels / 256.0F)
    {
    }

    void addLayer(const VectorLayer& layer)
    {
        const NameRole role = nameRole(schema_, layer.name);
        if (role == NameRole::None)
            return;
        // One frame for each layer, as the extent may differ. The reach is 0 because labels use
        // only the image itself, through `inside` and `piecesInside`, and never the wider clip.
        TileFrame frame(source_, drawn_, layer.extent, pixels_, 0);
        for (const auto& feature : layer.features) {
            switch (role) {
            case NameRole::Places:
                addPlace(frame, feature);
                break;
            case NameRole::Peaks:
                addPeak(frame, feature);
                break;
            case NameRole::Water:
                addWater(frame, feature);
                break;
            case NameRole::Roads:
                addRoad(frame, feature);
                break;
            case NameRole::None:
                break;
            }
        }
    }

    // Moves the labels out, so it is to be called once, after the last layer.
    std::vector<MapLabel> take() { return std::move(labels_); }

private:
    // A point feature's anchor, or a line's middle point, when inside the tile.
    static std::optional<QPointF> anchorOf(const TileFrame& frame, const VectorFeature& f)
    {
        QPointF at;
        if (f.type == VectorFeature::Type::Point && !f.points.empty())
            at = frame.at(f.points.front());
        else if (f.type == VectorFeature::Type::LineString && !f.lines.empty() && !f.lines.front().empty())
            at = frame.at(f.lines.front()[f.lines.front().size() / 2]);
        else
            return std::nullopt;
        // The left and top edges count as inside, the right and bottom do not, so a point on the
        // border between two tiles is not labelled in both.
        return frame.inside(at) ? std::optional(at) : std::nullopt;
    }

    // In the colours of its kind, unless given others.
    void add(MapLabel::Kind kind, std::string text, int importance, float textPixels, std::vector<QPointF> path,
             std::optional<VectorStyle::Text> given = {})
    {
        const auto colours = given.value_or(style_.text(kind));
        MapLabel label{kind, std::move(text), importance, {}, textPixels * scale_, colours.colour, colours.halo};
        for (const QPointF p : path)
            label.path.emplace_back(static_cast<float>(p.x()), static_cast<float>(p.y()));
        labels_.push_back(std::move(label));
    }

    void addPlace(const TileFrame& frame, const VectorFeature& f)
    {
        const Rank* rank = placeRank(schema_, f);
        const auto at = anchorOf(frame, f);
        // All three are needed: a listed kind, an anchor inside this tile and a name.
        if (rank && at && !f.text("name").empty())
            add(MapLabel::Kind::Place, std::string(f.text("name")), rank->rank * 100 + placeOrder(f), rank->text,
                {*at});
    }

    void addPeak(const TileFrame& frame, const VectorFeature& f)
    {
        const auto at = anchorOf(frame, f);
        if (!at)
            return;
        std::string text = peakText(schema_, f);
        if (text.empty())
            return;
        // One step for every 50 m, held to 0 to 99: 2183 m gives 43 and importance 4243, above
        // hamlets and below suburbs. A peak without an elevation gets 4200.
        const double elevation = f.number(schema_ == VectorSchema::OpenMapTiles ? "ele" : "elevation").value_or(0);
        add(MapLabel::Kind::Peak, std::move(text),
            kPeakRank * 100 + std::clamp(static_cast<int>(elevation / 50), 0, 99), kPeakText, {*at});
    }

    void addWater(TileFrame& frame, const VectorFeature& f)
    {
        const std::string_view name = f.text("name");
        if (name.empty())
            return;
        // Lines are handed on before the table is asked, as rivers and streams are not in it.
        if (f.type == VectorFeature::Type::LineString) {
            addRiver(frame, f, name);
            return;
        }
        const std::string_view kind = f.text(schema_ == VectorSchema::OpenMapTiles ? "class" : "kind");
        const Rank* rank = rankOf(kWaters, kind.empty() ? "water" : kind);
        // An area has no anchor here, so lakes are named only from point features. A kind that is
        // given but not listed also gives no label.
        const auto at = f.type == VectorFeature::Type::Point ? anchorOf(frame, f) : std::nullopt;
        if (rank && at)
            add(MapLabel::Kind::Water, std::string(name), rank->rank * 100, rank->text, {*at});
    }

    // A river's or stream's name goes along it as a street's does, in the
    // water's colours.
    void addRiver(TileFrame& frame, const VectorFeature& f, std::string_view name)
    {
        const std::string_view kind = f.text(schema_ == VectorSchema::OpenMapTiles ? "class" : "kind");
        const bool river = kind == "river" || kind == "canal";
        if (!river && kind != "stream")
            return;
        // The zoom drawn counts, not that of the source tile, so an overzoomed tile can show names
        // its source zoom would not.
        if (drawn_.z < (river ? 13 : 15))
            return;
        // On the same scale as addRoad: 2100 equals a road ten steps above Drawn::Path, and 2040
        // one four steps above.
        addAlong(frame, f, name, river ? 2100 : 2040, style_.text(MapLabel::Kind::Water));
    }

    void addRoad(TileFrame& frame, const VectorFeature& f)
    {
        const std::string_view name = f.text("name");
        const auto road = classify(schema_, LayerRole::Roads, f);
        if (name.empty() || !road || road->drawn == Drawn::Rail || drawn_.z < firstNameZoom(road->drawn))
            return;
        // Each step of Drawn above Path adds 10, from a base of 2000, which is below the lowest
        // place at 3000.
        const int importance = 2000 + 10 * (static_cast<int>(road->drawn) - static_cast<int>(Drawn::Path));
        addAlong(frame, f, name, importance, style_.text(MapLabel::Kind::Road));
    }

    // A name along each part of a line inside the tile; a part too short for
    // a few letters is left to the tile beside.
    void addAlong(TileFrame& frame, const VectorFeature& f, std::string_view name, int importance,
                  VectorStyle::Text colours)
    {
        // Two text sizes: 21 pixels in a 256-pixel tile, 42 in one of 512.
        const double shortest = 2 * kRoadText * scale_;
        for (const auto& line : f.lines) {
            for (const QPolygonF& piece : frame.piecesInside(line)) {
                if (lengthOf(piece) < shortest)
                    continue;
                // Rivers are added as Kind::Road too, so the colours must be handed in; the
                // default would take the road's. A line cut into several long pieces gives a label
                // for each.
                add(MapLabel::Kind::Road, std::string(name), importance, kRoadText,
                    std::vector<QPointF>(piece.begin(), piece.end()), colours);
            }
        }
    }

    VectorSchema schema_;
    TileKey source_;
    TileKey drawn_;
    const VectorStyle& style_;
    int pixels_;
    float scale_;
    std::vector<MapLabel> labels_;
};

}  // namespace

std::vector<MapLabel> labelsOf(const VectorTile& tile, VectorSchema schema, TileKey source, TileKey drawn,
                               const VectorStyle& style, int pixels)
{
    Gatherer gatherer(schema, source, drawn, style, pixels);
    for (const auto& layer : tile.layers) {
        // The frame divides by the extent, so a layer with an extent of 0 is passed over.
        if (layer.extent > 0)
            gatherer.addLayer(layer);
    }
    return gatherer.take();
}

}  // namespace platform
