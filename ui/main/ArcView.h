#pragma once

#include "ui/kit/PointView.h"
#include "ui/main/ArcShape.h"

#include <optional>

// The view that holds the heading mark's arc (its shape layer `circle`).
class ArcView : public PointView {
public:
    explicit ArcView(QWidget* parent = nullptr) : PointView(parent) {}

    // None until the arc is first drawn.
    const std::optional<ArcShape>& circle() const { return circle_; }
    void setCircle(const ArcShape& shape);

protected:
    void paintInPoints(QPainter& painter) override;

private:
    std::optional<ArcShape> circle_;
};
