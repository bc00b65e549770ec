#pragma once

#include "ui/kit/PointImageView.h"

#include <QRegion>

// An image view that can turn about its centre (the compass card and rose),
// for round artwork: a turn repaints the circle inside its bounds, and a
// turn too small to move its rim by a pixel asks for no repaint at all.
//
// A view that keeps its backdrop is opaque: it draws what the window shows
// under it from a copy made once, so a turn repaints none of the views
// beneath. The copy is made afresh on the next paint after a move, a resize
// or invalidateBackdrop(), which whoever changes those views must call.
class RotatingImageView : public PointImageView {
public:
    explicit RotatingImageView(QWidget* parent = nullptr) : PointImageView(parent) {}

    // Radians, clockwise on the screen.
    double rotation() const { return rotation_; }
    void setRotation(double radians);

    // The smallest turn that moves the image's rim by a pixel, in radians.
    double pixelTurn() const;

    void keepBackdrop();
    void invalidateBackdrop();

protected:
    void paintInPoints(QPainter& painter) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintBackdrop(QPainter& painter);

    double rotation_ = 0;
    double shownRotation_ = 0;
    QRegion circle_;
    bool keepsBackdrop_ = false;
    QPixmap backdrop_;
};
