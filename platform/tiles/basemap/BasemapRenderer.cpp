#include "platform/tiles/basemap/BasemapRenderer.h"

#include "platform/tiles/Clip.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace platform {

namespace {

struct Style {
    QColor sea;  // lakes and rivers too
    QColor land;
    QColor coast;
    QColor urban;   // a tint over the land
    QColor border;  // invalid: no borders
    QColor text;    // invalid: no names
    QColor halo;
    bool relief = false;  // land tinted by climate belt
};

Style styleOf(MapLook look)
{
    switch (look) {
    case MapLook::Satellite:
        return {
            QColor(11, 29, 58), QColor(64, 82, 48), QColor(30, 48, 40), QColor(170, 165, 150, 110), {}, {}, {}, true};
    case MapLook::Hybrid:
        return {QColor(11, 29, 58),    QColor(64, 82, 48),    QColor(30, 48, 40),   QColor(170, 165, 150, 110),
                QColor(236, 214, 120), QColor(255, 255, 255), QColor(0, 0, 0, 170), true};
    case MapLook::Terrain:
        return {QColor(163, 204, 222), QColor(206, 222, 180), QColor(110, 150, 170),      QColor(120, 100, 90, 60),
                QColor(150, 130, 150), QColor(70, 60, 50),    QColor(255, 255, 255, 200), true};
    case MapLook::Standard:
        break;
    }
    return {QColor(170, 211, 223), QColor(242, 239, 233), QColor(120, 160, 185),      QColor(224, 214, 204),
            QColor(170, 140, 180), QColor(50, 50, 55),    QColor(255, 255, 255, 210), false};
}

// The zooms from which each layer shows, and the scale of the land at a zoom.
constexpr int kFirstLakeZoom = 2;
constexpr int kFirstRiverZoom = 3;
constexpr int kFirstUrbanZoom = 4;

BasemapData::Detail detailAt(const BasemapData& data, int zoom)
{
    if (zoom <= 2)
        return BasemapData::kCoarse;
    if (zoom <= 4 || data.land(BasemapData::kDetailed).empty())
        return BasemapData::kFine;
    return BasemapData::kDetailed;
}

// The land's colour from the pole to the equator, as the look has it.
QBrush landBrush(const Style& style, double tileTop, double worldSize)
{
    if (!style.relief)
        return style.land;
    // Stops at the latitudes 75, 60, 40, 25 and 0 degrees, in world y.
    static const std::array<double, 5> belts{0.1773, 0.2904, 0.3786, 0.4282, 0.5};
    const bool dark = style.land.lightness() < 128;
    const std::array<QColor, 5> tones =
        dark ? std::array<QColor, 5>{QColor(200, 206, 210), QColor(86, 92, 70), QColor(54, 78, 40),
                                     QColor(128, 112, 76), QColor(40, 72, 34)}
             : std::array<QColor, 5>{QColor(245, 245, 245), QColor(208, 214, 190), QColor(196, 220, 168),
                                     QColor(232, 222, 180), QColor(176, 214, 150)};
    QLinearGradient gradient(0, (0 - tileTop) * worldSize, 0, (1 - tileTop) * worldSize);
    for (std::size_t i = 0; i < belts.size(); ++i) {
        gradient.setColorAt(belts[i], tones[i]);
        gradient.setColorAt(1 - belts[i], tones[i]);
    }
    return gradient;
}

// The part of the segment from `a` to `b` inside `clip`, if any.
std::optional<QLineF> clippedLine(QPointF a, QPointF b, const QRectF& clip)
{
    const auto part = clipSegment(a, b, clip);
    if (!part)
        return std::nullopt;
    const QPointF d = b - a;
    return QLineF(a + d * part->first, a + d * part->second);
}

// The sides of `clip` a point lies beyond, one bit each.
int outcode(QPointF p, const QRectF& clip)
{
    return (p.x() < clip.left() ? 1 : 0) | (p.x() > clip.right() ? 2 : 0) | (p.y() < clip.top() ? 4 : 0) |
           (p.y() > clip.bottom() ? 8 : 0);
}

// Adds a point to a ring or line that is cut to `clip` later. A point whose
// neighbours lie beyond one side of `clip` with it is dropped: the corner it
// makes lies beyond that side too, so the cut shape is the same. Long coasts
// then come to the cut as a few points per tile.
void addBeforeCut(QPolygonF& points, QPointF point, const QRectF& clip)
{
    const qsizetype n = points.size();
    if (n >= 2 && (outcode(points[n - 2], clip) & outcode(points[n - 1], clip) & outcode(point, clip)) != 0)
        points[n - 1] = point;
    else
        points.push_back(point);
}

// The pieces of a line inside `clip`, joined where they meet.
void addClippedLine(QPainterPath& path, const QPointF* points, std::uint32_t count, const QRectF& clip)
{
    bool open = false;  // the path ends where this segment starts
    int from = count > 0 ? outcode(points[0], clip) : 0;
    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        const int to = outcode(points[i + 1], clip);
        const bool beyondOneSide = (from & to) != 0;
        const bool inside = (from | to) == 0;
        from = to;
        if (beyondOneSide) {
            open = false;
            continue;
        }
        const auto piece =
            inside ? std::optional(QLineF(points[i], points[i + 1])) : clippedLine(points[i], points[i + 1], clip);
        if (!piece) {
            open = false;
            continue;
        }
        if (!open)
            path.moveTo(piece->p1());
        path.lineTo(piece->p2());
        open = to == 0;
    }
}

// Pixels of the tile for a world point.
struct TileFrame {
    double worldSize;
    QPointF origin;  // the tile's north-west corner in world pixels
    QPointF at(QPointF world) const { return world * worldSize - origin; }
    // The frame for a copy of the world `shift` widths to the east.
    TileFrame shifted(int shift) const { return {worldSize, origin - QPointF(shift * worldSize, 0)}; }
};

// Calls `draw` with each shift, in world widths, at which a shape reaches
// the tile: a shape that runs on past the antimeridian shows on both sides.
template <typename Draw>
void forEachCopy(const BasemapData::Shape& shape, const QRectF& tileWorld, Draw draw)
{
    for (const int shift : {-1, 0, 1}) {
        if (shape.bounds.translated(shift, 0).intersects(tileWorld))
            draw(shift);
    }
}

// Adds the points [from, to) of a shape, starting at its first or at a
// chunk's, as addBeforeCut does; a chunk that lies beyond one side of `clip`
// gives its ends alone, as that would leave them.
void addShapeBeforeCut(QPolygonF& out, const BasemapData& data, const BasemapData::Shape& shape, std::uint32_t from,
                       std::uint32_t to, const TileFrame& frame, const QRectF& clip)
{
    const auto& points = data.points();
    for (std::uint32_t start = from; start < to; start += BasemapData::kChunkPoints) {
        const std::uint32_t end = std::min(start + BasemapData::kChunkPoints, to);
        const QRectF& bounds = data.chunks()[shape.firstChunk + (start - shape.first) / BasemapData::kChunkPoints];
        const QPointF northWest = frame.at(bounds.topLeft());
        const QPointF southEast = frame.at(bounds.bottomRight());
        if (southEast.x() < clip.left() || northWest.x() > clip.right() || southEast.y() < clip.top() ||
            northWest.y() > clip.bottom()) {
            addBeforeCut(out, frame.at(points[start]), clip);
            addBeforeCut(out, frame.at(points[end - 1]), clip);
            continue;
        }
        for (std::uint32_t i = start; i < end; ++i)
            addBeforeCut(out, frame.at(points[i]), clip);
    }
}

// The rings of `shapes` that reach the tile, cut to `clip`, as one path
// filled by `rule`; with `outline`, their own edges too (not the edges the
// cut adds).
QPainterPath ringsIn(const BasemapData& data, const std::vector<BasemapData::Shape>& shapes, const QRectF& tileWorld,
                     const TileFrame& frame, const QRectF& clip, Qt::FillRule rule, QPainterPath* outline = nullptr)
{
    QPainterPath area;
    area.setFillRule(rule);
    const auto& points = data.points();
    QPolygonF ring;
    for (const auto& shape : shapes) {
        forEachCopy(shape, tileWorld, [&](int shift) {
            const TileFrame copy = frame.shifted(shift);
            ring.clear();
            const std::uint32_t coastEnd = shape.first + shape.count - shape.closing;
            addShapeBeforeCut(ring, data, shape, shape.first, coastEnd, copy, clip);
            const auto coast = static_cast<std::uint32_t>(ring.size());
            for (std::uint32_t i = coastEnd; i < shape.first + shape.count; ++i)
                ring.push_back(copy.at(points[i]));
            if (outline)
                addClippedLine(*outline, ring.constData(), coast, clip);
            const QPolygonF shown = clipRing(ring, clip);
            if (shown.size() >= 3)
                area.addPolygon(shown);
        });
    }
    return area;
}

// The lines of `shapes` that reach the tile, cut to `clip`.
QPainterPath linesIn(const BasemapData& data, const std::vector<BasemapData::Shape>& shapes, const QRectF& tileWorld,
                     const TileFrame& frame, const QRectF& clip)
{
    QPainterPath lines;
    QPolygonF shown;
    for (const auto& shape : shapes) {
        forEachCopy(shape, tileWorld, [&](int shift) {
            const TileFrame copy = frame.shifted(shift);
            shown.clear();
            addShapeBeforeCut(shown, data, shape, shape.first, shape.first + shape.count, copy, clip);
            addClippedLine(lines, shown.constData(), static_cast<std::uint32_t>(shown.size()), clip);
        });
    }
    return lines;
}

void drawLand(QPainter& painter, const BasemapData& data, BasemapData::Detail detail, const QRectF& tileWorld,
              const TileFrame& frame, const QRectF& clip, const Style& style, bool drawCoast)
{
    QPainterPath coast;
    const QPainterPath land =
        ringsIn(data, data.land(detail), tileWorld, frame, clip, Qt::OddEvenFill, drawCoast ? &coast : nullptr);
    painter.setPen(Qt::NoPen);
    painter.setBrush(landBrush(style, frame.origin.y() / frame.worldSize, frame.worldSize));
    painter.drawPath(land);
    if (drawCoast)
        painter.strokePath(coast, QPen(style.coast, 1));
}

// Urban areas tinted, lakes filled and rivers drawn, each from its zoom on;
// rivers widen as the map zooms in. Lakes are filled by winding: the data
// holds the Great Lakes both together and one by one, and their islands
// wind the other way.
void drawWaterAndTowns(QPainter& painter, const BasemapData& data, int zoom, const QRectF& tileWorld,
                       const TileFrame& frame, const QRectF& clip, const Style& style)
{
    painter.setPen(Qt::NoPen);
    if (zoom >= kFirstUrbanZoom) {
        painter.setBrush(style.urban);
        painter.drawPath(ringsIn(data, data.urbanAreas(), tileWorld, frame, clip, Qt::WindingFill));
    }
    if (zoom >= kFirstLakeZoom) {
        QPainterPath shore;
        const QPainterPath lakes = ringsIn(data, data.lakes(), tileWorld, frame, clip, Qt::WindingFill, &shore);
        painter.setBrush(style.sea);
        painter.drawPath(lakes);
        painter.strokePath(shore, QPen(style.coast, 0.8));
    }
    if (zoom >= kFirstRiverZoom) {
        QPen river(style.sea, std::clamp(0.4 * (zoom - 1), 0.8, 2.4));
        river.setCapStyle(Qt::RoundCap);
        river.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(linesIn(data, data.rivers(), tileWorld, frame, clip), river);
    }
}

void drawBorders(QPainter& painter, const BasemapData& data, BasemapData::Detail detail, const QRectF& tileWorld,
                 const TileFrame& frame, const QRectF& clip, const Style& style)
{
    QPen pen(style.border, 1.2);
    pen.setDashPattern({4, 2});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(linesIn(data, data.borders(detail), tileWorld, frame, clip));
}

// Each size class: pixel size and the room per character that
// tools/make-basemap gave its names when it placed them.
struct LabelSize {
    int pixels;
    double advance;
};
constexpr std::array<LabelSize, 3> kLabelSizes{{{11, 6.8}, {12, 8.0}, {13, 8.8}}};

QFont labelFont(const BasemapData::Label& label)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(kLabelSizes[label.sizeClass].pixels);
    font.setBold(label.sizeClass > 0);
    return font;
}

// The name's room east of its dot.
double nameRoom(const BasemapData::Label& label)
{
    return static_cast<double>(label.name.toUcs4().size()) * kLabelSizes[label.sizeClass].advance + 1;
}

void drawLabel(QPainter& painter, const BasemapData::Label& label, QPointF at, const Style& style)
{
    const QFont font = labelFont(label);
    const double room = nameRoom(label);
    const double width = QFontMetricsF(font).horizontalAdvance(label.name);
    painter.save();
    painter.setFont(font);
    painter.translate(at + QPointF(6, font.pixelSize() * 0.36));
    // A name wider than the room it was placed with is squeezed into it.
    if (width > room)
        painter.scale(room / width, 1);
    painter.setPen(style.halo);
    for (const QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
        painter.drawText(offset, label.name);
    painter.setPen(style.text);
    painter.drawText(QPointF(0, 0), label.name);
    painter.restore();
    painter.setPen(QPen(style.halo, 1));
    painter.setBrush(style.text);
    painter.drawEllipse(at, 2.2, 2.2);
}

void drawLabels(QPainter& painter, const BasemapData& data, const QRectF& tileWorld, int zoom, const TileFrame& frame,
                const Style& style)
{
    // Names reach at most this far east of their place, and half a line up or down.
    const double reach = 400 / frame.worldSize;
    const QRectF area = tileWorld.adjusted(-reach, 0, 0, 0);
    const double margin = 12 / frame.worldSize;
    for (const auto* label : data.labels(area, zoom, margin))
        drawLabel(painter, *label, frame.at(label->world), style);
    // Names placed just west of the antimeridian run on into the world's west end.
    if (area.left() < 0) {
        const TileFrame westCopy = frame.shifted(-1);
        for (const auto* label : data.labels(area.translated(1, 0), zoom, margin))
            drawLabel(painter, *label, westCopy.at(label->world), style);
    }
}

}  // namespace

QRectF BasemapRenderer::labelBox(const BasemapData::Label& label, double worldSize)
{
    const QFont font = labelFont(label);
    const QPointF at = label.world * worldSize;
    const double width = std::min(nameRoom(label), QFontMetricsF(font).horizontalAdvance(label.name) + 1);
    // The dot, the gap, the name with its halo; lines as tall as the font's.
    const double half = QFontMetricsF(font).height() / 2 + 1;
    return QRectF(at.x() - 3.2, at.y() - half, 3.2 + 6 + width + 1, 2 * half);
}

namespace {

// Where a tile's world lies and how it is cut.
struct TilePlace {
    QRectF world;
    TileFrame frame;
    QRectF clip;
};

TilePlace placeOf(TileKey key)
{
    const double tiles = std::exp2(key.z);
    return {QRectF(key.x / tiles, key.y / tiles, 1 / tiles, 1 / tiles),
            TileFrame{256 * tiles, QPointF(key.x * 256.0, key.y * 256.0)}, QRectF(-4, -4, 264, 264)};
}

}  // namespace

QImage BasemapRenderer::render(const BasemapData* data, TileKey key, MapLook look, int pixels)
{
    const Style style = styleOf(look);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(style.sea);
    if (!data || !key.isValid())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = pixels / 256.0;
    painter.scale(scale, scale);
    const auto [tileWorld, frame, clip] = placeOf(key);
    const auto detail = detailAt(*data, key.z);
    drawLand(painter, *data, detail, tileWorld, frame, clip, style, key.z >= 2);
    drawWaterAndTowns(painter, *data, key.z, tileWorld, frame, clip, style);
    if (style.border.isValid())
        drawBorders(painter, *data, detail, tileWorld, frame, clip, style);
    if (style.text.isValid() && key.z >= 1)
        drawLabels(painter, *data, tileWorld, key.z, frame, style);
    return image;
}

void BasemapRenderer::drawGround(QPainter& painter, const BasemapData* data, TileKey key, MapLook look, int pixels)
{
    const Style style = styleOf(look);
    painter.fillRect(QRect(0, 0, pixels, pixels), style.sea);
    if (!data || !key.isValid())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / 256.0, pixels / 256.0);
    const auto [tileWorld, frame, clip] = placeOf(key);
    drawLand(painter, *data, detailAt(*data, key.z), tileWorld, frame, clip, style, false);
    painter.restore();
}

}  // namespace platform
