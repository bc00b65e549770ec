#pragma once

#include <QRectF>

// The bubble of the level inside its square field: centred while the device
// lies within 0.03 g of level on an axis, moved against the x and with the y
// acceleration, stopped at the field's edges (its width bounds both axes).
class BubbleLevel {
public:
    // `field` is the size of the level's field, `bubble` the bubble's frame
    // inside it as laid out.
    BubbleLevel(QSizeF field, QRectF bubble);

    // One accelerometer sample in g; returns the bubble's new frame.
    QRectF sample(double ax, double ay);

    float cordLength() const { return cordLength_; }
    float cordScale() const { return cordScale_; }
    float relativeX() const { return relativeX_; }
    float relativeY() const { return relativeY_; }
    float accelX() const { return accelX_; }
    float accelY() const { return accelY_; }
    QRectF accelFrame() const { return accelFrame_; }

private:
    float place(float accel, float relative, double extent, float sign) const;

    float cordLength_;
    float cordScale_;
    float relativeX_;
    float relativeY_;
    float accelX_ = 0;
    float accelY_ = 0;
    QRectF accelFrame_;
};
