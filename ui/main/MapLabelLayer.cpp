#include "ui/main/MapLabelLayer.h"

#include "ui/logic/LabelPlacement.h"
#include "ui/logic/TextOnPath.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The map's own names are in the offline map's face.
const QString kMapFont = QStringLiteral("DejaVu Sans");
constexpr std::size_t kMaxTextBytes = 200;
constexpr std::size_t kMaxPathPoints = 4096;
constexpr float kMaxTextPixels = 256;
constexpr float kMaxReach = 1 << 16;  // tile pixels either way of the tile

bool isFinite(std::pair<float, float> point)
{
    return std::isfinite(point.first) && std::isfinite(point.second) && std::abs(point.first) < kMaxReach &&
           std::abs(point.second) < kMaxReach;
}

bool isUsable(const platform::MapLabel& label)
{
    const std::size_t points = label.kind == platform::MapLabel::Kind::Road ? 2 : 1;
    return !label.text.empty() && label.text.size() <= kMaxTextBytes && label.textPixels > 0 &&
           label.textPixels <= kMaxTextPixels && label.path.size() >= points && label.path.size() <= kMaxPathPoints &&
           std::all_of(label.path.begin(), label.path.end(), isFinite);
}

// The box of a `width` by `height` box turned by `angle` degrees round `at`.
QRectF turnedBox(QPointF at, double width, double height, double angle)
{
    const double radians = angle * std::numbers::pi / 180;
    const double c = std::abs(std::cos(radians));
    const double s = std::abs(std::sin(radians));
    const QSizeF size(width * c + height * s, width * s + height * c);
    return {at - QPointF(size.width() / 2, size.height() / 2), size};
}

QStringList graphemes(const QString& text)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    while (finder.toNextBoundary() != -1) {
        pieces.push_back(text.mid(from, finder.position() - from));
        from = finder.position();
    }
    return pieces;
}

}  // namespace

void MapLabelLayer::keepUsable(std::vector<platform::MapLabel>& labels)
{
    std::erase_if(labels, [](const platform::MapLabel& label) { return !isUsable(label); });
    if (labels.size() > kMaxTileLabels)
        labels.resize(kMaxTileLabels);
}

const MapLabelLayer::Face& MapLabelLayer::faceOf(platform::MapLabel::Kind kind, int pixels)
{
    const auto key = std::make_pair(kind, pixels);
    if (const auto found = faces_.find(key); found != faces_.end())
        return found->second;
    QFont font(kMapFont);
    font.setPixelSize(pixels);
    font.setBold(kind == platform::MapLabel::Kind::Place);
    font.setItalic(kind == platform::MapLabel::Kind::Water);
    return faces_.emplace(key, Face{font, QFontMetricsF(font)}).first->second;
}

// Lines centred on `at`, or for a peak beside its mark, `markRoom` wide.
void MapLabelLayer::layOutLines(Layout& layout, const Face& face, const QString& text, QPointF at, double markRoom)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    const double lineHeight = face.metrics.height();
    double top = at.y() - lineHeight * lines.size() / 2;
    for (const QString& line : lines) {
        const double width = face.metrics.horizontalAdvance(line);
        const double left = markRoom > 0 ? at.x() + markRoom / 2 : at.x() - width / 2;
        layout.pieces.push_back({line, QPointF(left, top + face.metrics.ascent()), 0, QPointF()});
        layout.boxes.emplace_back(left, top, width, lineHeight);
        top += lineHeight;
    }
    layout.fits = true;
}

// Letter by letter along the road, their middles on its line.
void MapLabelLayer::layOutAlong(Layout& layout, const Face& face, const QString& text, const std::vector<QPointF>& path)
{
    const QStringList letters = graphemes(text);
    std::vector<double> advances;
    advances.reserve(static_cast<std::size_t>(letters.size()));
    for (const QString& letter : letters)
        advances.push_back(face.metrics.horizontalAdvance(letter));
    const auto glyphs = fitTextOnPath(path, advances);
    if (!glyphs)
        return;
    const double height = face.metrics.ascent() + face.metrics.descent();
    const double baseline = (face.metrics.ascent() - face.metrics.descent()) / 2;
    for (std::size_t i = 0; i < glyphs->size(); ++i) {
        const GlyphOnPath& glyph = (*glyphs)[i];
        layout.pieces.push_back(
            {letters[static_cast<qsizetype>(i)], glyph.at, glyph.angle, QPointF(-advances[i] / 2, baseline)});
        layout.boxes.push_back(turnedBox(glyph.at, advances[i], height, glyph.angle));
    }
    layout.fits = true;
}

MapLabelLayer::Layout MapLabelLayer::layOut(const platform::MapLabel& label, double scale, double textScale,
                                            double pixelRatio)
{
    Layout layout;
    layout.scale = scale;
    layout.textScale = textScale;
    layout.pixelRatio = pixelRatio;
    const double toScreen = scale * pixelRatio;
    std::vector<QPointF> path;
    path.reserve(label.path.size());
    for (const auto& [x, y] : label.path)
        path.emplace_back(x * toScreen, y * toScreen);
    layout.fontPixels = std::max(1, static_cast<int>(std::lround(label.textPixels * textScale * pixelRatio)));
    layout.halo = std::max(pixelRatio, layout.fontPixels / 8.0);
    const Face& face = faceOf(label.kind, layout.fontPixels);
    const QString text = QString::fromStdString(label.text);
    switch (label.kind) {
    case platform::MapLabel::Kind::Road:
        layOutAlong(layout, face, text, path);
        break;
    case platform::MapLabel::Kind::Peak: {
        const double mark = layout.fontPixels * 0.7;
        layout.peak = path.front();
        layout.boxes.push_back(turnedBox(path.front(), mark, mark, 0));
        layOutLines(layout, face, text, path.front(), mark + layout.fontPixels * 0.6);
        break;
    }
    case platform::MapLabel::Kind::Place:
    case platform::MapLabel::Kind::Water:
        layOutLines(layout, face, text, path.front(), 0);
        break;
    }
    if (!layout.fits)
        return layout;
    // The halo and a hair more keep neighbours from touching.
    const double room = layout.halo + pixelRatio;
    for (QRectF& box : layout.boxes) {
        box.adjust(-room, -room, room, room);
        layout.bounds |= box;
        box = QRectF(box.topLeft() / pixelRatio, box.size() / pixelRatio);
    }
    layout.anchor = layout.bounds.center() / pixelRatio;
    const bool alongRoad = label.kind == platform::MapLabel::Kind::Road;
    layout.anchorInTile = alongRoad ? layout.bounds.center() / toScreen : path.front() / toScreen;
    return layout;
}

MapLabelLayer::Layout& MapLabelLayer::layoutOf(const TileLabels& tile, std::size_t index, double pixelRatio)
{
    Layout& layout = layouts_[Key{tile.key, index}];
    if (layout.scale != tile.scale || layout.textScale != tile.textScale || layout.pixelRatio != pixelRatio)
        layout = layOut((*tile.labels)[index], tile.scale, tile.textScale, pixelRatio);
    layout.drawn = draws_;
    return layout;
}

void MapLabelLayer::drawSprite(Layout& layout, const platform::MapLabel& label)
{
    const QRect area = layout.bounds.toAlignedRect();
    layout.sprite = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    layout.sprite.fill(Qt::transparent);
    const Face& face = faceOf(label.kind, layout.fontPixels);
    QPainterPath outline;
    for (const Piece& piece : layout.pieces) {
        QPainterPath letters;
        letters.addText(piece.from, face.font, piece.text);
        QTransform place;
        place.translate(piece.at.x(), piece.at.y());
        place.rotate(piece.angle);
        outline.addPath(place.map(letters));
    }
    if (layout.peak) {
        const double half = layout.fontPixels * 0.35;
        const QPointF at = *layout.peak;
        outline.addPolygon(QPolygonF({at + QPointF(0, -half), at + QPointF(half, half * 0.8),
                                      at + QPointF(-half, half * 0.8), at + QPointF(0, -half)}));
    }
    QPainter painter(&layout.sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    painter.strokePath(outline,
                       QPen(QColor::fromRgba(label.halo), 2 * layout.halo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(outline, QColor::fromRgba(label.color));
    layout.bounds = area;
}

void MapLabelLayer::draw(QPainter& painter, const std::vector<TileLabels>& tiles, const QRectF& view)
{
    ++draws_;
    const QTransform toScreen = painter.worldTransform();
    const double pixelRatio = toScreen.m11() > 0 ? toScreen.m11() : 1;
    std::vector<LabelCandidate> candidates;
    std::vector<std::pair<const TileLabels*, std::size_t>> sources;
    for (const TileLabels& tile : tiles) {
        for (std::size_t i = 0; i < tile.labels->size(); ++i) {
            const Layout& layout = layoutOf(tile, i, pixelRatio);
            if (!layout.fits || !tile.part.contains(layout.anchorInTile))
                continue;
            candidates.push_back(
                {(*tile.labels)[i].importance, (*tile.labels)[i].text, layout.anchor, layout.boxes, tile.origin});
            sources.emplace_back(&tile, i);
        }
    }
    shown_.clear();
    painter.save();
    painter.resetTransform();
    for (const std::size_t chosen : placeLabels(candidates, view, kRepeatDistance)) {
        const auto [tile, index] = sources[chosen];
        Layout& layout = layouts_[Key{tile->key, index}];
        if (layout.sprite.isNull())
            drawSprite(layout, (*tile->labels)[index]);
        const QPoint origin = toScreen.map(tile->origin).toPoint();
        painter.drawImage(origin + layout.bounds.topLeft().toPoint(), layout.sprite);
        const LabelCandidate& shown = candidates[chosen];
        QRectF box;
        for (const QRectF& part : shown.boxes)
            box |= part.translated(shown.offset);
        shown_.push_back({std::string(shown.text), box});
    }
    painter.restore();
    std::erase_if(layouts_, [&](const auto& held) { return held.second.drawn != draws_; });
}
