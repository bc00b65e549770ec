/*
 * Lays out map labels, picks those that fit together and paints each from a cached image. A draw
 * gets a layout for the tiles' labels, hands the usable ones to placeLabels, then copies the
 * chosen sprites, painting a sprite when it is first needed. Layouts outlive the draw in a cache
 * keyed by tile and label index; those a draw did not ask for are dropped at its end. Labels must
 * have been through keepUsable, since the layout code takes a non-empty path for granted.
 */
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
    // A road needs a line of two points, the others just an anchor, which later code takes with
    // path.front() unchecked. A NaN size fails the > 0 test.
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
    // The absolute values make the box cover the turned one whichever way it leans: 40 by 10 at 90
    // degrees becomes 10 by 40.
    const QSizeF size(width * c + height * s, width * s + height * c);
    return {at - QPointF(size.width() / 2, size.height() / 2), size};
}

QStringList graphemes(const QString& text)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    // Cutting at grapheme boundaries keeps a letter and its combining accents one piece, so they
    // turn together along a road.
    while (finder.toNextBoundary() != -1) {
        pieces.push_back(text.mid(from, finder.position() - from));
        from = finder.position();
    }
    return pieces;
}

std::vector<QPointF> pointsOf(const std::vector<std::pair<float, float>>& path)
{
    std::vector<QPointF> points;
    points.reserve(path.size());
    for (const auto& [x, y] : path)
        points.emplace_back(x, y);
    return points;
}

QRectF boundsOf(const std::vector<std::pair<float, float>>& path)
{
    const auto [left, right] =
        std::minmax_element(path.begin(), path.end(), [](auto a, auto b) { return a.first < b.first; });
    const auto [top, bottom] =
        std::minmax_element(path.begin(), path.end(), [](auto a, auto b) { return a.second < b.second; });
    return QRectF(QPointF(left->first, top->second), QPointF(right->first, bottom->second));
}

// Where a label's layout starts, in view points: a road's at its tile's
// origin, the others' at their anchor.
QPointF originOf(const platform::MapLabel& label, const MapLabelLayer::TileLabels& tile)
{
    if (label.kind == platform::MapLabel::Kind::Road)
        return tile.origin;
    return tile.origin + QPointF(label.path.front().first, label.path.front().second) * tile.scale;
}

}  // namespace

void MapLabelLayer::keepUsable(std::vector<platform::MapLabel>& labels)
{
    // Unusable labels go first, so they take no place among the kMaxTileLabels kept.
    std::erase_if(labels, [](const platform::MapLabel& label) { return !isUsable(label); });
    if (labels.size() > kMaxTileLabels)
        labels.resize(kMaxTileLabels);
}

MapLabelLayer::Face& MapLabelLayer::faceOf(platform::MapLabel::Kind kind, int pixels)
{
    // The kind sets weight and slant, which change the metrics, so it is part of the key. A
    // std::map keeps its elements in place, so references handed out stay good as faces are added.
    const auto key = std::make_pair(kind, pixels);
    if (const auto found = faces_.find(key); found != faces_.end())
        return found->second;
    QFont font(kMapFont);
    font.setPixelSize(pixels);
    font.setBold(kind == platform::MapLabel::Kind::Place);
    font.setItalic(kind == platform::MapLabel::Kind::Water);
    return faces_.emplace(key, Face{font, QFontMetricsF(font), {}}).first->second;
}

// The text's size and, but for a road's name, its place round its anchor:
// lines centred on it, or for a peak beside its mark.
MapLabelLayer::Layout MapLabelLayer::measure(const platform::MapLabel& label, const TileLabels& tile, double pixelRatio)
{
    Layout layout;
    layout.textScale = tile.textScale;
    layout.pixelRatio = pixelRatio;
    // With 12 pixel text, a text scale of 1 and a ratio of 2 the font is 24 pixels and the halo
    // max(2, 3) = 3.
    layout.fontPixels = std::max(1, static_cast<int>(std::lround(label.textPixels * tile.textScale * pixelRatio)));
    layout.halo = std::max(pixelRatio, layout.fontPixels / 8.0);
    const Face& face = faceOf(label.kind, layout.fontPixels);
    const QString text = QString::fromStdString(label.text);
    const std::vector<QPointF> path = pointsOf(label.path);
    // A road's name gets only its letters and their widths here; fits stays false and scale 0
    // until setAlong places them.
    if (label.kind == platform::MapLabel::Kind::Road) {
        for (const QString& letter : graphemes(text)) {
            layout.pieces.push_back({letter, {}, 0, {}});
            layout.advances.push_back(face.metrics.horizontalAdvance(letter));
        }
        layout.anchorInTile = middleOf(path);
        return layout;
    }
    layout.anchorInTile = path.front();
    double left = 0;
    if (label.kind == platform::MapLabel::Kind::Peak) {
        // At 20 pixels the mark is 14 wide, centred on the anchor, and the text starts at 7 + 6 =
        // 13.
        const double mark = layout.fontPixels * 0.7;
        layout.peak = QPointF();
        layout.boxes.push_back(turnedBox(QPointF(), mark, mark, 0));
        left = mark / 2 + layout.fontPixels * 0.3;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    const double lineHeight = face.metrics.height();
    // Half the block's height goes above the anchor: two lines of 14 start at -14 and 0.
    double top = -lineHeight * static_cast<double>(lines.size()) / 2;
    for (const QString& line : lines) {
        const double width = face.metrics.horizontalAdvance(line);
        const double from = layout.peak ? left : -width / 2;
        layout.pieces.push_back({line, QPointF(from, top + face.metrics.ascent()), 0, QPointF()});
        layout.boxes.emplace_back(from, top, width, lineHeight);
        top += lineHeight;
    }
    layout.fits = true;
    finish(layout);
    return layout;
}

// Letter by letter along the road at `scale`, their middles on its line.
void MapLabelLayer::setAlong(Layout& layout, const platform::MapLabel& label, double scale)
{
    // Noted before the fit is tried, so a road too short for its name is not tried again until the
    // scale changes. Boxes and bounds are emptied because finish grows them in place, the sprite
    // because its letters move.
    layout.scale = scale;
    layout.boxes.clear();
    layout.bounds = QRectF();
    layout.sprite = QImage();
    std::vector<QPointF> path = pointsOf(label.path);
    for (QPointF& point : path)
        point *= scale * layout.pixelRatio;
    const auto glyphs = fitTextOnPath(path, layout.advances);
    layout.fits = glyphs.has_value();
    if (!glyphs)
        return;
    const QFontMetricsF& metrics = faceOf(label.kind, layout.fontPixels).metrics;
    const double height = metrics.ascent() + metrics.descent();
    // Puts the middle of the letter's height on the road: an ascent of 10 and a descent of 4 set
    // the baseline 3 below it, so the letter reaches 7 either way.
    const double baseline = (metrics.ascent() - metrics.descent()) / 2;
    for (std::size_t i = 0; i < glyphs->size(); ++i) {
        const GlyphOnPath& glyph = (*glyphs)[i];
        Piece& piece = layout.pieces[i];
        piece.at = glyph.at;
        piece.angle = glyph.angle;
        piece.from = QPointF(-layout.advances[i] / 2, baseline);
        layout.boxes.push_back(turnedBox(glyph.at, layout.advances[i], height, glyph.angle));
    }
    finish(layout);
}

// The halo and a hair more keep neighbours from touching.
void MapLabelLayer::finish(Layout& layout)
{
    // Boxes come in as pixels and leave as points, so this must run just once for each set; bounds
    // stays in pixels for the sprite. With a ratio of 2 and a halo of 3, a 40 by 20 box grows to
    // 50 by 30 pixels, 25 by 15 points.
    const double room = layout.halo + layout.pixelRatio;
    for (QRectF& box : layout.boxes) {
        box.adjust(-room, -room, room, room);
        layout.bounds |= box;
        box = QRectF(box.topLeft() / layout.pixelRatio, box.size() / layout.pixelRatio);
    }
    layout.anchor = layout.bounds.center() / layout.pixelRatio;
}

MapLabelLayer::Layout* MapLabelLayer::layoutOf(const TileLabels& tile, std::size_t index, double pixelRatio,
                                               const QRectF& view)
{
    const platform::MapLabel& label = (*tile.labels)[index];
    Layout& layout = layouts_[Key{tile.key, index}];
    // A new entry starts with a text scale of 0 and so is measured at once. Measuring replaces the
    // whole layout, its sprite and road scale included.
    if (layout.textScale != tile.textScale || layout.pixelRatio != pixelRatio)
        layout = measure(label, tile, pixelRatio);
    // Marked before the early returns, so that a label out of view keeps its measurements for a
    // later draw.
    layout.drawn = draws_;
    if (!tile.part.contains(layout.anchorInTile))
        return nullptr;
    // A road's name is set along its road only where that comes near the view.
    if (label.kind == platform::MapLabel::Kind::Road && layout.scale != tile.scale) {
        const QRectF reach = boundsOf(label.path);
        const QRectF inView(tile.origin + reach.topLeft() * tile.scale, reach.size() * tile.scale);
        const double room = layout.fontPixels / pixelRatio;
        if (!inView.adjusted(-room, -room, room, room).intersects(view))
            return nullptr;
        setAlong(layout, label, tile.scale);
    }
    return layout.fits ? &layout : nullptr;
}

void MapLabelLayer::drawSprite(Layout& layout, const platform::MapLabel& label)
{
    // Whole pixels, so the sprite can be copied without resampling; bounds takes this rounded box
    // at the end, and draw places the image by it.
    const QRect area = layout.bounds.toAlignedRect();
    layout.sprite = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    layout.sprite.fill(Qt::transparent);
    Face& face = faceOf(label.kind, layout.fontPixels);
    const bool alongRoad = label.kind == platform::MapLabel::Kind::Road;
    QPainterPath outline;
    for (const Piece& piece : layout.pieces) {
        QPainterPath letters;
        if (alongRoad) {
            // Letters recur along roads, so their outlines are kept at the origin and only shifted
            // here; the lines of other names are not kept.
            auto [held, made] = face.outlines.try_emplace(piece.text);
            if (made)
                held->second.addText(QPointF(), face.font, piece.text);
            letters = held->second.translated(piece.from);
        } else {
            letters.addText(piece.from, face.font, piece.text);
        }
        QTransform place;
        // QTransform applies the later call first: the letter turns about its own middle, then
        // moves to its place on the road.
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
    // The pen is centred on the outline, so twice the halo reaches one halo outward, within the
    // room finish left. The fill comes after and covers the inner half.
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
    // Runs parallel to candidates, so an index from placeLabels finds both the tile and its label.
    std::vector<std::pair<const TileLabels*, std::size_t>> sources;
    for (const TileLabels& tile : tiles) {
        for (std::size_t i = 0; i < tile.labels->size(); ++i) {
            const Layout* layout = layoutOf(tile, i, pixelRatio, view);
            if (!layout)
                continue;
            const platform::MapLabel& label = (*tile.labels)[i];
            candidates.push_back({label.importance, label.text, layout->anchor, layout->boxes, originOf(label, tile)});
            sources.emplace_back(&tile, i);
        }
    }
    shown_.clear();
    painter.save();
    // Sprites are already in screen pixels, so the scale is taken off the painter and applied by
    // hand to each origin, which is then rounded to a whole pixel.
    painter.resetTransform();
    for (const std::size_t chosen : placeLabels(candidates, view, kRepeatDistance)) {
        const auto [tile, index] = sources[chosen];
        Layout& layout = layouts_[Key{tile->key, index}];
        if (layout.sprite.isNull())
            drawSprite(layout, (*tile->labels)[index]);
        const LabelCandidate& shown = candidates[chosen];
        const QPoint origin = toScreen.map(shown.offset).toPoint();
        painter.drawImage(origin + layout.bounds.topLeft().toPoint(), layout.sprite);
        QRectF box;
        for (const QRectF& part : shown.boxes)
            box |= part.translated(shown.offset);
        shown_.push_back({std::string(shown.text), box});
    }
    painter.restore();
    // Drops what this draw did not ask for, such as labels of tiles no longer given.
    std::erase_if(layouts_, [&](const auto& held) { return held.second.drawn != draws_; });
}
