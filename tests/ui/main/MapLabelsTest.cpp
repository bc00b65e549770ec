#include "tests/support/TestServices.h"
#include "ui/main/GoogleMapView.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::MapLabel;
using platform::TileKey;
using testsupport::FakeTileSource;

constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kGreen = 0xff00ff00;
constexpr int kZoom = 4;
constexpr int kSide = 512;  // tile pixels: two to a point, as a drawn source gives them

MapLabel place(std::string text, int importance, float x, float y, QRgb colour = kBlue)
{
    return {MapLabel::Kind::Place, std::move(text), importance, {{x, y}}, 24, colour, 0xffffffff};
}

MapLabel road(std::string text, std::vector<std::pair<float, float>> path)
{
    return {MapLabel::Kind::Road, std::move(text), 1, std::move(path), 24, kBlue, 0xffffffff};
}

// A 300 by 200 point Google map whose middle is on the edge between the
// tiles 8 and 9 of row 8 at zoom 4, half way down them: the west tile's pixel (0, 0) is at
// (-106, -28) in the view, the east tile's at (150, -28).
class MapLabels : public ::testing::Test {
protected:
    MapLabels() { parent.resize(800, 600); }

    std::unique_ptr<GoogleMapView> mapOffering(std::map<std::pair<int, int>, std::vector<MapLabel>> labels)
    {
        auto map = std::make_unique<GoogleMapView>(fakes.services, &parent);
        map->setFrame({0, 0, 300, 200});
        FakeTileSource& source = *fakes.tiles.back();
        source.side = kSide;
        source.labelsOf = [labels = std::move(labels)](TileKey key) {
            const auto found = labels.find({key.x, key.y});
            return key.z == kZoom && found != labels.end() ? found->second : std::vector<MapLabel>();
        };
        const MapCoordinate edge = MercatorCamera::coordinateAt(QPointF(9.0 / 16, 8.5 / 16));
        map->setCamera(GoogleCameraPosition::cameraWithLatitude(edge.latitude, edge.longitude, kZoom));
        settle(*map);
        return map;
    }

    void settle(GoogleMapView& map)
    {
        for (int round = 0; round < 3; ++round) {
            map.grab();
            fakes.loop.runPending();
        }
    }

    static std::vector<std::string> shownTexts(const GoogleMapView& map)
    {
        std::vector<std::string> texts;
        for (const auto& shown : map.tiles().shownLabels())
            texts.push_back(shown.text);
        return texts;
    }

    testsupport::TestServices fakes;
    QWidget parent;
};

// Pixels of mostly `colour` (text, not its halo or the tile) in a column
// band of the map's picture, in points.
int pixelsOf(const QImage& picture, QRgb colour, double fromX, double toX)
{
    int count = 0;
    const double scale = picture.width() / 300.0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = static_cast<int>(fromX * scale); x < static_cast<int>(toX * scale); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            const QColor wanted = QColor::fromRgba(colour);
            count += std::abs(pixel.red() - wanted.red()) < 60 && std::abs(pixel.green() - wanted.green()) < 60 &&
                     std::abs(pixel.blue() - wanted.blue()) < 60;
        }
    }
    return count;
}

TEST_F(MapLabels, ANameNearATilesEdgeIsDrawnWholeAboveTheNextTile)
{
    // Anchored 6 points west of the edge, the name runs well into the east tile.
    const auto map = mapOffering({{{8, 8}, {place("Westerby", 1, 500, 256)}}});
    ASSERT_EQ(shownTexts(*map), std::vector<std::string>{"Westerby"});
    const QRectF box = map->tiles().shownLabels().front().box;
    EXPECT_NEAR(box.center().x(), 144, 1);
    EXPECT_NEAR(box.center().y(), 100, 1);
    EXPECT_GT(box.width(), 50);
    const QImage picture = map->grab().toImage();
    const int west = pixelsOf(picture, kBlue, box.left(), 150);
    const int east = pixelsOf(picture, kBlue, 150, box.right());
    EXPECT_GT(west, 100);
    EXPECT_GT(east, west / 2) << "the east tile, drawn after the west one, covers none of it";
    EXPECT_EQ(pixelsOf(picture, kBlue, 0, box.left()) + pixelsOf(picture, kBlue, box.right(), 300), 0);
}

// Names of the tiles held round the view reach into it as the view comes
// near, rather than appearing whole once their tile is in it.
TEST_F(MapLabels, ANameAnchoredJustBeyondTheViewShowsWhatReachesIn)
{
    MapLabel large = place("Northam", 1, 300, 508);
    large.textPixels = 40;
    const auto map = mapOffering({{{8, 7}, {large}}});
    EXPECT_TRUE(shownTexts(*map).empty());
    // The view's top 4 points below the top of row 8: the name's middle 6 points above it.
    const MapCoordinate near = MercatorCamera::coordinateAt(QPointF(9.0 / 16, (8 * 256 + 104) / 4096.0));
    map->setCamera(GoogleCameraPosition::cameraWithLatitude(near.latitude, near.longitude, kZoom));
    map->grab();
    ASSERT_EQ(shownTexts(*map), std::vector<std::string>{"Northam"});
    const QRectF box = map->tiles().shownLabels().front().box;
    EXPECT_NEAR(box.center().y(), -6, 1);
    EXPECT_GT(box.bottom(), 0);
}

TEST_F(MapLabels, OfTwoOverlappingNamesTheMoreImportantIsShown)
{
    struct Case {
        int westImportance;
        int eastImportance;
        std::string shown;
        QRgb present;
        QRgb absent;
    };
    const Case cases[] = {{1, 5, "Easton", kBlue, kGreen}, {5, 1, "Weston", kGreen, kBlue}};
    for (const Case& c : cases) {
        // Sixteen points apart, in neighbouring tiles.
        const auto map = mapOffering({{{8, 8}, {place("Weston", c.westImportance, 492, 256, kGreen)}},
                                      {{9, 8}, {place("Easton", c.eastImportance, 12, 256, kBlue)}}});
        EXPECT_EQ(shownTexts(*map), std::vector<std::string>{c.shown});
        const QImage picture = map->grab().toImage();
        EXPECT_GT(pixelsOf(picture, c.present, 0, 300), 100) << c.shown;
        EXPECT_EQ(pixelsOf(picture, c.absent, 0, 300), 0) << c.shown;
    }
}

TEST_F(MapLabels, ARoadNamedByTheTwoTilesItCrossesIsNamedOnce)
{
    // One street, clipped to each tile with a buffer, named in both.
    const auto map = mapOffering({{{8, 8}, {road("Mill Lane", {{200, 300}, {600, 300}})}},
                                  {{9, 8}, {road("Mill Lane", {{-88, 300}, {312, 300}})}}});
    ASSERT_EQ(shownTexts(*map), std::vector<std::string>{"Mill Lane"});
    // Upright along the street, a line of letters no taller than the text.
    const QRectF box = map->tiles().shownLabels().front().box;
    EXPECT_GT(box.width(), 3 * box.height());
    EXPECT_NEAR(box.center().y(), -28 + 150, 1);
}

TEST_F(MapLabels, APanMovesTheNamesWithoutAskingForTilesAgain)
{
    auto map = mapOffering(
        {{{8, 8}, {place("Westerby", 1, 500, 256)}}, {{9, 8}, {road("Mill Lane", {{0, 300}, {400, 300}})}}});
    const std::size_t asked = fakes.tiles.back()->requested.size();
    const auto before = map->tiles().shownLabels();
    ASSERT_EQ(before.size(), 2u);

    MercatorCamera panned = map->projection();
    panned.panBy({-12, 7});
    map->setCamera(
        GoogleCameraPosition::cameraWithLatitude(panned.target().latitude, panned.target().longitude, kZoom));
    map->grab();
    EXPECT_EQ(fakes.tiles.back()->requested.size(), asked);
    const auto after = map->tiles().shownLabels();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(after[i].box.left() - before[i].box.left(), -12, 1e-6) << after[i].text;
        EXPECT_NEAR(after[i].box.top() - before[i].box.top(), 7, 1e-6) << after[i].text;
        EXPECT_EQ(after[i].box.size(), before[i].box.size());
    }
}

// While the deeper tiles come, the tile standing in shows its names where
// they were, in their own size, and only those over the parts it still
// stands in for.
TEST_F(MapLabels, AScaledUpTileStandingInShowsItsNamesUnscaled)
{
    // Over the zoom-5 tiles (17, 16) and (17, 17).
    const auto map = mapOffering({{{8, 8}, {place("Westerby", 1, 400, 200), place("Southby", 1, 400, 300)}}});
    const auto atOwnZoom = map->tiles().shownLabels();
    ASSERT_EQ(shownTexts(*map), (std::vector<std::string>{"Westerby", "Southby"}));
    FakeTileSource& source = *fakes.tiles.back();
    source.held = true;
    map->animateToZoom(kZoom + 1);
    map->grab();
    const auto standingIn = map->tiles().shownLabels();
    ASSERT_EQ(shownTexts(*map), (std::vector<std::string>{"Westerby", "Southby"}));
    for (std::size_t i = 0; i < standingIn.size(); ++i) {
        // Twice as far from the view's middle, as large as before.
        EXPECT_NEAR(standingIn[i].box.center().x() - 150, 2 * (atOwnZoom[i].box.center().x() - 150), 1);
        EXPECT_NEAR(standingIn[i].box.center().y() - 100, 2 * (atOwnZoom[i].box.center().y() - 100), 1);
        EXPECT_NEAR(standingIn[i].box.width(), atOwnZoom[i].box.width(), 1e-6);
        EXPECT_NEAR(standingIn[i].box.height(), atOwnZoom[i].box.height(), 1e-6);
    }

    // Its own tile come, without the name, the name over it goes.
    for (auto& request : source.waiting)
        if (request.key == TileKey{kZoom + 1, 17, 16})
            request.done(source.tile(request.key));
    fakes.loop.runPending();
    map->grab();
    EXPECT_EQ(shownTexts(*map), std::vector<std::string>{"Southby"});
}

TEST_F(MapLabels, NamesThatCannotBeLaidOutAreLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MapLabel huge = place("Huge", 9, 100, 100);
    huge.textPixels = 5000;
    MapLabel pathless = place("Nowhere", 9, 0, 0);
    pathless.path.clear();
    const auto map = mapOffering({{{8, 8},
                                   {place("", 9, 100, 300), place("Lost", 9, nan, 100), huge, pathless,
                                    place(std::string(300, 'x'), 9, 100, 200), road("Stub", {{100, 400}}),
                                    road("Short", {{100, 460}, {110, 460}}), place("Westerby", 1, 400, 256)}}});
    EXPECT_EQ(shownTexts(*map), std::vector<std::string>{"Westerby"});
}

TEST_F(MapLabels, AVectorMapsCreditIsShownWhole)
{
    const std::string credit = "© OpenStreetMap contributors";
    GoogleMapView map(fakes.services, &parent);
    map.setFrame({0, 0, 300, 200});
    fakes.tiles.back()->credit = credit;
    map.setCamera(GoogleCameraPosition::cameraWithLatitude(46, 7, 14));
    settle(map);
    EXPECT_EQ(map.tiles().attribution(), credit);

    const QImage picture = map.grab().toImage();
    const QRgb tile = FakeTileSource::colourOf(platform::MapLook::Standard);
    const int row = picture.height() - 6;
    int width = 0;
    while (width < picture.width() && picture.pixel(picture.width() - 1 - width, row) != tile)
        ++width;
    QFont font;
    font.setPixelSize(9);
    EXPECT_GE(width / 2.0, QFontMetricsF(font).horizontalAdvance(QString::fromStdString(credit)));
    EXPECT_LT(width, picture.width());
}

TEST_F(MapLabels, ASourceThatGoesToZoom20IsAskedAt20)
{
    GoogleMapView map(fakes.services, &parent);
    map.setFrame({0, 0, 300, 200});
    FakeTileSource& source = *fakes.tiles.back();
    source.deepest = 20;
    // Beyond it, its deepest tiles are scaled up.
    for (const float zoom : {20.0f, 21.0f}) {
        source.requested.clear();
        map.setCamera(GoogleCameraPosition::cameraWithLatitude(47.37, zoom == 20 ? 8.54 : 9.54, zoom));
        settle(map);
        EXPECT_EQ(map.camera().zoom, zoom);
        ASSERT_FALSE(source.requested.empty());
        for (const TileKey& key : source.requested)
            EXPECT_EQ(key.z, 20) << zoom;
    }
}

}  // namespace
