#pragma once

#include "ui/kit/PointView.h"
#include "ui/main/ArcShape.h"

#include <QPixmap>

#include <optional>

// The view that holds the heading mark's arc (its shape layer `circle`).
// The arc is drawn once for each shape and kept: the card turning under it
// repaints it on every frame.
class ArcView : public PointView {
public:
    explicit ArcView(QWidget* parent = nullptr) : PointView(parent) {}

    // None until the arc is first drawn.
    const std::optional<ArcShape>& circle() const { return circle_; }
    void setCircle(const ArcShape& shape);

protected:
    void paintInPoints(QPainter& painter) override;

private:
    QPixmap drawnArc() const;

    std::optional<ArcShape> circle_;
    QPixmap drawn_;
};
