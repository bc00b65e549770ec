#pragma once

#include "ui/kit/PointView.h"
#include "ui/main/ArcShape.h"

#include <QPixmap>
#include <QRect>
#include <QRegion>

#include <optional>

// The view that holds the heading mark's arc (its shape layer `circle`).
//
// The arc's drawing is kept, and a new shape redraws only the stretch that
// changed: the card turning under it repaints it on every frame, and the
// heading moves one of its ends on every frame of a turn. A paint copies the
// drawing piece by piece, only where the arc lies.
class ArcView : public PointView {
public:
    explicit ArcView(QWidget* parent = nullptr) : PointView(parent) {}

    // None until the arc is first drawn.
    const std::optional<ArcShape>& circle() const { return circle_; }
    void setCircle(const ArcShape& shape);

protected:
    void paintInPoints(QPainter& painter) override;

private:
    void redrawStale();
    QRegion arcArea() const;

    std::optional<ArcShape> circle_;
    QPixmap drawn_;
    // What the kept drawing does not yet show of the arc, in pixels.
    QRect stale_;
    std::optional<QRegion> area_;
};
