#pragma once

#include "platform/TileSource.h"
#include "platform/tiles/vector/VectorTile.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <vector>

namespace platform {

// Where a layer's grid falls in a drawn tile: the square of `drawn` (the
// file's tile `source` itself or one of its descendants) fills the image,
// `pixels` across. Shapes are cut at `reach` pixels beyond the image, so the
// cut edges and ends never show and an overzoomed tile's coordinates stay
// near it; a shape whose bounds miss that square costs a bounds test. One
// frame serves one thread.
class TileFrame {
public:
    // `drawn` must be `source` or a descendant; `extent` is positive.
    TileFrame(TileKey source, TileKey drawn, std::uint32_t extent, int pixels, double reach);

    QPointF at(TilePoint point) const { return {point.x * scale_ - origin_.x(), point.y * scale_ - origin_.y()}; }
    bool inside(QPointF point) const
    {
        return point.x() >= 0 && point.y() >= 0 && point.x() < pixels_ && point.y() < pixels_;
    }

    void addLine(QPainterPath& path, const TilePath& line);
    // Outer rings wound one way and holes the other, whatever the file did,
    // for a path filled by winding.
    void addPolygon(QPainterPath& path, const TilePolygon& polygon);
    // The parts of a line inside the image, each of two points or more.
    std::vector<QPolygonF> piecesInside(const TilePath& line);

private:
    enum class Placed { Missing, Inside, Crossing };
    // Puts the points of `path` in pixels into `points_`, and says where
    // their bounds lie against `clip`.
    Placed place(const TilePath& path, const QRectF& clip);
    void addRing(QPainterPath& path, const TilePath& ring, bool outer);

    double scale_;
    QPointF origin_;
    int pixels_;
    QRectF clip_;
    QPolygonF points_;
};

}  // namespace platform
