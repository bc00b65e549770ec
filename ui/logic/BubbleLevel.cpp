/*
 * Turns accelerometer samples into a bubble position. Each sample is offset from the centred
 * position computed at construction, not from the previous one, so errors do not add up.
 */
#include "ui/logic/BubbleLevel.h"

#include <cmath>

BubbleLevel::BubbleLevel(QSizeF field, QRectF bubble)
    : cordLength_(static_cast<float>(field.width())),
      cordScale_(cordLength_ / 20),
      relativeX_(static_cast<float>((field.width() - bubble.width()) / 2)),
      relativeY_(static_cast<float>((field.height() - bubble.height()) / 2)),
      accelFrame_(bubble)
{
}

float BubbleLevel::place(float accel, float relative, double extent, float sign) const
{
    if (!std::isfinite(accel) || std::fabs(accel) < 0.3f)
        return relative;
    // With a field of 200 and a bubble of 40 the centre is 80 and the scale 10: an x of 0.5 g
    // gives 80 - 50 = 30, while a y of 1 g gives 180, cut to 160.
    float at = relative + sign * accel * cordScale_;
    if (at < 0)
        at = 0;
    if (extent + at > cordLength_)
        at = static_cast<float>(cordLength_ - extent);
    return at;
}

QRectF BubbleLevel::sample(double ax, double ay)
{
    accelX_ = static_cast<float>(10 * ax);
    accelY_ = static_cast<float>(10 * ay);
    const float x = place(accelX_, relativeX_, accelFrame_.width(), -1);
    const float y = place(accelY_, relativeY_, accelFrame_.height(), 1);
    accelFrame_.moveTopLeft(QPointF(x, y));
    return accelFrame_;
}
