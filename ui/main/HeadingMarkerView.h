#pragma once

#include "ui/kit/PointLabel.h"
#include "ui/kit/PointView.h"

#include <QPixmap>

// The heading mark over the compass card: a pointer at the rim that turns
// about the card's centre, and the marked number, which rides along with the
// pointer but turns back by its own rotation so it stays upright.
class HeadingMarkerView : public PointView {
public:
    explicit HeadingMarkerView(QWidget* parent = nullptr);

    void setFrame(const PointRect& frame) override;

    PointLabel* numberLabel() const { return number_; }
    // The number's place when the pointer is at the top, in this view's points.
    void setNumberFrame(const PointRect& frame);
    void setPointerImage(const QPixmap& image, QSizeF size);

    double rotation() const { return rotation_; }
    void setRotation(double radians);
    double numberRotation() const { return numberRotation_; }
    void setNumberRotation(double radians) { numberRotation_ = radians; }

protected:
    void paintInPoints(QPainter& painter) override;

private:
    void placeNumber();

    PointLabel* number_;
    PointRect numberFrame_;
    QPixmap pointer_;
    QSizeF pointerSize_;
    double rotation_ = 0;
    double numberRotation_ = 0;
};
