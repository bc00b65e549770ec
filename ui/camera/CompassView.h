#pragma once

#include "ui/kit/PointView.h"

// The heading tape over the camera picture: 180 degrees of ticks and
// compass-point letters centred on the current heading. Draws nothing until
// the first heading arrives.
class CompassView : public PointView {
public:
    explicit CompassView(QWidget* parent = nullptr);

    // Centres the strip on `degrees` and redraws it whole.
    void setDegrees(float degrees);
    // Draws nothing again until the next heading.
    void clear();

    float degrees() const { return mDegrees; }
    float rangeDegrees() const { return mRangeDegrees; }

protected:
    void paintInPoints(QPainter& painter) override;

private:
    float mDegrees = 0;
    float mRangeDegrees = 0;
};
