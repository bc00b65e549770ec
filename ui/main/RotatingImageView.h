#pragma once

#include "ui/kit/PointImageView.h"

// An image view that can turn about its centre (the compass card and rose),
// for round artwork: a turn repaints the circle inside its bounds, and a
// turn too small to move its rim by a pixel asks for no repaint at all.
class RotatingImageView : public PointImageView {
public:
    explicit RotatingImageView(QWidget* parent = nullptr) : PointImageView(parent) {}

    // Radians, clockwise on the screen.
    double rotation() const { return rotation_; }
    void setRotation(double radians);

    // The smallest turn that moves the image's rim by a pixel, in radians.
    double pixelTurn() const;

protected:
    void paintInPoints(QPainter& painter) override;

private:
    double rotation_ = 0;
    double shownRotation_ = 0;
};
