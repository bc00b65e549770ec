#pragma once

#include "ui/kit/PointImageView.h"

#include <QPixmap>

// An image view that can turn about its centre (the compass card and rose),
// for round artwork: a turn repaints the circle inside its bounds.
// The turned image is drawn once per angle and kept, so a repaint at the
// same angle (another view over it moved) is a plain copy of pixels, and a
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
    void turnImage();

    double rotation_ = 0;
    double shownRotation_ = 0;
    QPixmap turned_;
    qint64 turnedImage_ = 0;
    double turnedRotation_ = 0;
};
