#pragma once

#include "ui/kit/PointView.h"

// A ring that fills clockwise from the top with `value` of `maximum`.
class RingGauge : public PointView {
public:
    explicit RingGauge(double maximum, QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    double maximum() const { return maximum_; }

protected:
    void paintInPoints(QPainter& painter) override;

private:
    double maximum_;
    double value_ = 0;
};
