/*
 * Paints a decoded vector tile into a pixel buffer and adds its labels. After checking the
 * request, render makes a style for the drawn zoom and size, lays the ground, gathers the features
 * into paths by kind and level, and strokes and fills those in a fixed order. Labels are worked
 * out last, from the same tile and style. What a call builds is local to it; the basemap is
 * shared, may be null and is only read.
 */
#include "platform/tiles/vector/VectorTileRenderer.h"

#include "platform/tiles/basemap/BasemapRenderer.h"
#include "platform/tiles/vector/FeatureClass.h"
#include "platform/tiles/vector/TileFrame.h"
#include "platform/tiles/vector/VectorLabels.h"
#include "platform/tiles/vector/VectorStyle.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <vector>

namespace platform {

namespace {

// Shifting a key right by the difference in zoom gives its ancestor: 16/34803/22801 shifted by 2
// is 14/8700/5700. A tile lies within itself. The zoom check comes first because a negative shift
// is undefined.
bool isWithin(TileKey drawn, TileKey source)
{
    if (!drawn.isValid() || !source.isValid() || drawn.z < source.z)
        return false;
    const int down = drawn.z - source.z;
    return (drawn.x >> down) == source.x && (drawn.y >> down) == source.y;
}

// The shapes of a tile by what they are drawn as and on which level, a kind
// in few paths, each filled or stroked once: where two roads of a class meet
// within one, a single casing lies under both. Qt's antialiasing rasteriser
// slows down sharply on an outline of thousands of shapes (a city tile
// drew nine times slower with each kind in one path), so a path holds a few
// dozen elements.
class Shapes {
public:
    using Paths = std::vector<QPainterPath>;

    const Paths& of(Drawn drawn, Level level) const { return paths_[static_cast<int>(drawn)][static_cast<int>(level)]; }

    void gather(const VectorTile& tile, VectorSchema schema, TileKey source, TileKey drawn, const VectorStyle& style,
                int pixels)
    {
        for (const auto& layer : tile.layers) {
            const LayerRole role = layerRole(schema, layer.name);
            // An extent of 0 gives no grid to scale from.
            if (role == LayerRole::None || layer.extent == 0)
                continue;
            // The extent belongs to the layer, so each layer needs its own frame. The style's
            // reach is passed along because a wide line just outside the tile can still show
            // inside it.
            TileFrame frame(source, drawn, layer.extent, pixels, style.reach() + 2);
            for (const auto& feature : layer.features) {
                const auto found = classify(schema, role, feature);
                // Hidden kinds must stop here: their pens are Qt's defaults, and it is the lack of
                // paths that keeps drawShapes from stroking them.
                if (!found || !style.shows(found->drawn))
                    continue;
                QPainterPath& path = pathFor(found->drawn, found->level);
                for (const auto& polygon : feature.polygons)
                    frame.addPolygon(path, polygon);
                for (const auto& line : feature.lines)
                    frame.addLine(path, line);
            }
        }
    }

private:
    static constexpr int kElementsPerPath = 64;

    // The size is checked before a feature is added, so a feature is never split and a path may
    // pass the limit: one with 60 elements still takes a line of 200 points, and the next feature
    // opens a new path. The reference holds only until the next call, which may grow the vector.
    QPainterPath& pathFor(Drawn drawn, Level level)
    {
        Paths& paths = paths_[static_cast<int>(drawn)][static_cast<int>(level)];
        if (paths.empty() || paths.back().elementCount() >= kElementsPerPath) {
            paths.emplace_back();
            // With Qt's default odd-even rule, two overlapping polygons in one path would cut a
            // hole where they meet. Under this rule a hole needs a ring that runs opposite to its
            // outer ring.
            paths.back().setFillRule(Qt::WindingFill);
        }
        return paths.back();
    }

    std::array<std::array<Paths, kLevelCount>, kDrawnCount> paths_;
};

void stroke(QPainter& painter, const Shapes::Paths& paths, const QPen& pen)
{
    if (pen.style() == Qt::NoPen)
        return;
    for (const auto& path : paths)
        painter.strokePath(path, pen);
}

// Reads only the ground level. All fills come before the first edge, so that the fill of a later
// path does not cover the edge of an earlier one.
void fillArea(QPainter& painter, const Shapes& shapes, const VectorStyle& style, Drawn drawn)
{
    const auto& area = style.area(drawn);
    for (const auto& path : shapes.of(drawn, Level::Ground)) {
        if (area.fill.style() != Qt::NoBrush)
            painter.fillPath(path, area.fill);
    }
    stroke(painter, shapes.of(drawn, Level::Ground), area.edge);
}

// Leaves out the casing, which drawShapes strokes in a pass of its own; streams, contours and
// borders are drawn without one.
void strokeLine(QPainter& painter, const Shapes& shapes, const VectorStyle& style, Drawn drawn, Level level)
{
    stroke(painter, shapes.of(drawn, level), style.line(drawn, level).line);
    stroke(painter, shapes.of(drawn, level), style.line(drawn, level).overlay);
}

// Bottom to top: the ground's cover, water, contours and buildings; then per
// level, from tunnels to bridges, every casing under every line; borders last.
void drawShapes(QPainter& painter, const Shapes& shapes, const VectorStyle& style)
{
    for (int i = static_cast<int>(Drawn::Earth); i <= static_cast<int>(Drawn::Reserve); ++i)
        fillArea(painter, shapes, style, static_cast<Drawn>(i));
    for (Drawn drawn : {Drawn::Stream, Drawn::River, Drawn::Contour, Drawn::IndexContour})
        strokeLine(painter, shapes, style, drawn, Level::Ground);
    fillArea(painter, shapes, style, Drawn::Building);
    // A level is finished before the next begins, so a bridge's edge covers the roads beneath it.
    // Within a level the casings of all kinds go first, which lets roads of different classes open
    // into each other where they join; the lines then follow in enum order, Motorway on top.
    for (Level level : {Level::Tunnel, Level::Ground, Level::Bridge}) {
        for (int i = static_cast<int>(Drawn::Path); i <= static_cast<int>(Drawn::Motorway); ++i)
            stroke(painter, shapes.of(static_cast<Drawn>(i), level), style.line(static_cast<Drawn>(i), level).casing);
        for (int i = static_cast<int>(Drawn::Path); i <= static_cast<int>(Drawn::Motorway); ++i)
            strokeLine(painter, shapes, style, static_cast<Drawn>(i), level);
    }
    for (Drawn drawn : {Drawn::RegionBorder, Drawn::CountryBorder})
        strokeLine(painter, shapes, style, drawn, Level::Ground);
}

}  // namespace

VectorTileRenderer::VectorTileRenderer(std::shared_ptr<const BasemapData> basemap) : basemap_(std::move(basemap)) {}

Tile VectorTileRenderer::render(const VectorTile& tile, VectorSchema schema, TileKey source, TileKey drawn,
                                MapLook look, int pixels) const
{
    Tile out;
    // Satellite has no vector drawing, so it returns before any size, pixels or labels are set.
    if (look == MapLook::Satellite)
        return out;
    if (!isWithin(drawn, source)) {
        out.status = Tile::Status::Failed;
        out.error = "the tile drawn lies outside the file's tile";
        return out;
    }
    // From here on the clamped size counts, and out.size reports it: a request for 2048 gives a
    // tile of 1024.
    pixels = std::clamp(pixels, 64, 1024);
    const VectorStyle style(look, drawn.z, pixels);
    out.status = Tile::Status::Ready;
    out.size = pixels;
    // Zero is fully transparent, and the hybrid look keeps that background. The cast makes the
    // multiplication run in size_t.
    out.pixels.assign(static_cast<std::size_t>(pixels) * pixels, 0);
    // The image draws straight into out.pixels without owning it, so the vector must not be
    // resized while the painter is active.
    QImage image(reinterpret_cast<uchar*>(out.pixels.data()), pixels, pixels, pixels * 4,
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    if (look != MapLook::Hybrid) {
        if (basemap_)
            BasemapRenderer::drawGround(painter, basemap_.get(), drawn, look, pixels);
        else
            painter.fillRect(image.rect(), style.area(Drawn::Earth).fill);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    Shapes shapes;
    shapes.gather(tile, schema, source, drawn, style, pixels);
    drawShapes(painter, shapes, style);
    // Ends the drawing into out.pixels before the tile is completed and returned.
    painter.end();
    out.labels = labelsOf(tile, schema, source, drawn, style, pixels);
    return out;
}

}  // namespace platform
