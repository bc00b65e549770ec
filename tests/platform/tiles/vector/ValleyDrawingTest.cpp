/*
 * Draws a small fixture map from its stored vector tiles and checks at known places that the
 * picture and the labels are right. A latitude and longitude become a tile key and a pixel through
 * tilePixelAt; Valley then decodes and renders that tile, or takes it from its cache, and the test
 * compares the pixel with the style's colour or searches the tile's labels. The same places are
 * looked at across several zooms.
 */
#include "platform/tiles/vector/VectorStyle.h"
#include "platform/tiles/vector/VectorTileRenderer.h"
#include "tests/platform/tiles/vector/HandBuiltTiles.h"
#include "tests/support/ValleyMap.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <map>
#include <tuple>

using platform::Drawn;
using platform::Level;
using platform::MapLabel;
using platform::MapLook;
using platform::Tile;
using platform::TileKey;
using platform::VectorStyle;
using testsupport::tilePixelAt;

namespace {

constexpr int kPixels = 512;

// Tiles of the valley drawn in the standard look: a stored tile up to the
// file's deepest zoom, beyond it the stored tile's descendant.
class Valley {
public:
    const Tile& tile(TileKey key)
    {
        auto found = drawn_.find(std::tuple(key.z, key.x, key.y));
        if (found != drawn_.end())
            return found->second;
        // Climbs parent by parent until the file has a tile of that zoom. The renderer gets both
        // keys: source says what the decoded data covers, key which part of it to draw.
        TileKey source = key;
        while (source.z > testsupport::kValleyMaxZoom)
            source = source.parent();
        const auto decoded = testsupport::decodedStoredTile(testsupport::valleyTileBytes(source));
        // A tile that does not decode is reported here but drawn as an empty one, since the method
        // has to return a tile in any case.
        EXPECT_TRUE(decoded) << source.z << "/" << source.x << "/" << source.y;
        const Tile drawn =
            renderer_.render(decoded.value_or(platform::VectorTile{}), platform::VectorSchema::OpenMapTiles, source,
                             key, MapLook::Standard, kPixels);
        // References into a std::map stay valid when more is inserted, so a caller may hold one
        // tile's labels while another tile is drawn.
        return drawn_.emplace(std::tuple(key.z, key.x, key.y), drawn).first->second;
    }

    QRgb pixelAt(double latitude, double longitude, int zoom)
    {
        const auto at = tilePixelAt(latitude, longitude, zoom, kPixels);
        return testsupport::imageOf(tile(at.key)).pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    }

private:
    const platform::VectorTileRenderer renderer_{nullptr};
    std::map<std::tuple<int, int, int>, Tile> drawn_;
};

// Compares red, green and blue, each on its own; alpha is left out.
bool near(QRgb pixel, QColor colour, int tolerance)
{
    const QColor p = QColor::fromRgba(pixel);
    return std::abs(p.red() - colour.red()) <= tolerance && std::abs(p.green() - colour.green()) <= tolerance &&
           std::abs(p.blue() - colour.blue()) <= tolerance;
}

// From tests/fixtures/maps/valley.osm: the lake's middle; points along two
// of the village's streets between the lanes that cross them, and the
// corners of the primary road through the valley, wide enough to see at 12
// (but the one where the lakeside road's bridge starts over it).
constexpr double kLake[2]{46.99975, 11.01993};
const std::vector<std::pair<double, double>> kStreets{
    {47.00004, 10.9912}, {47.00004, 10.9937}, {47.00004, 10.9970}, {47.00004, 11.0005}, {47.00004, 11.0034},
    {47.00480, 10.9912}, {47.00480, 10.9937}, {47.00480, 10.9970}, {47.00480, 11.0005}, {47.00480, 11.0034},
};
const std::vector<std::pair<double, double>> kValleyRoad{
    {47.0039915, 10.9775558}, {47.0037220, 10.9880938}, {47.0036322, 10.9933627}, {47.0035873, 10.9973145},
    {47.0038119, 11.0065351}, {47.0043509, 11.0157558}, {47.0047102, 11.0236593},
};

TEST(ValleyDrawing, TheLakeIsWaterAndTheStreetsAreRoadsAtEachZoom)
{
    Valley valley;
    for (const auto& [zoom, road, points] :
         {std::tuple(12, Drawn::Primary, &kValleyRoad), std::tuple(15, Drawn::Minor, &kStreets),
          std::tuple(18, Drawn::Minor, &kStreets)}) {
        // The style is taken at the zoom drawn, not at the source tile's, since a tile drawn from
        // an ancestor must still look like its own zoom.
        const VectorStyle style(MapLook::Standard, zoom, kPixels);
        // The lake is one flat fill, so 2 steps per channel are enough. The roads below get 12,
        // which leaves room for some blending at the edges of a narrow line.
        EXPECT_TRUE(near(valley.pixelAt(kLake[0], kLake[1], zoom), style.area(Drawn::Water).fill.color(), 2)) << zoom;
        const QColor colour = style.line(road, Level::Ground).line.color();
        for (const auto& [latitude, longitude] : *points)
            EXPECT_TRUE(near(valley.pixelAt(latitude, longitude, zoom), colour, 12))
                << "zoom " << zoom << " at " << latitude << ", " << longitude;
    }
}

TEST(ValleyDrawing, TheVillagePeakAndStreetNamesAreOfferedInsideTheirTiles)
{
    Valley valley;
    // The return type is spelled out because a lambda would otherwise return a copy of the list.
    // The reference points into valley's cache and lives as long as valley does.
    const auto labelsAt = [&](double latitude, double longitude, int zoom) -> const std::vector<MapLabel>& {
        return valley.tile(tilePixelAt(latitude, longitude, zoom, kPixels).key).labels;
    };
    const auto has = [](const std::vector<MapLabel>& labels, MapLabel::Kind kind, const std::string& text) {
        return std::ranges::any_of(labels, [&](const MapLabel& l) { return l.kind == kind && l.text == text; });
    };
    for (int zoom : {12, 15, 18}) {
        const auto& village = labelsAt(47.0029136, 10.9973145, zoom);
        EXPECT_TRUE(has(village, MapLabel::Kind::Place, "Ambervale")) << zoom;
        const auto& peak = labelsAt(47.0166577, 10.9953386, zoom);
        EXPECT_TRUE(has(peak, MapLabel::Kind::Peak, "Kestrel Horn 1687 m")) << zoom;
        for (const auto* labels : {&village, &peak}) {
            for (const auto& label : *labels) {
                // Both edges count as inside, so a coordinate of exactly 0 or 512 passes.
                for (const auto& [x, y] : label.path)
                    EXPECT_TRUE(x >= 0 && y >= 0 && x <= kPixels && y <= kPixels) << label.text << " at " << zoom;
            }
        }
    }
    EXPECT_TRUE(has(labelsAt(47.00004, 10.9970, 15), MapLabel::Kind::Road, "Mill Lane"));
    EXPECT_TRUE(has(labelsAt(47.00004, 10.9970, 15), MapLabel::Kind::Road, "Amberbeck"));
    EXPECT_TRUE(has(labelsAt(kLake[0], kLake[1], 14), MapLabel::Kind::Water, "Glimmersee"));
    EXPECT_TRUE(has(labelsAt(47.00004, 10.9970, 18), MapLabel::Kind::Road, "Mill Lane"));
}

}  // namespace
