#pragma once

#include "ui/kit/PointImageView.h"

// An image view that can turn about its centre (the compass card and rose).
class RotatingImageView : public PointImageView {
public:
    explicit RotatingImageView(QWidget* parent = nullptr) : PointImageView(parent) {}

    // Radians, clockwise on the screen.
    double rotation() const { return rotation_; }
    void setRotation(double radians);

protected:
    void paintInPoints(QPainter& painter) override;

private:
    double rotation_ = 0;
};
