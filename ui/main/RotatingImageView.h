#pragma once

#include "ui/kit/PointImageView.h"
#include "ui/main/TurnedImages.h"

#include <QRegion>

#include <cmath>
#include <cstddef>

// An image view that turns its round artwork about its centre (the compass
// card and rose).
//
// A turn repaints the circle inside its bounds, and a turn too small to move
// its rim by a pixel asks for no repaint at all. Over a kept backdrop a turn
// repaints the whole square: it draws no dearer there, and one rectangle
// takes Qt's fast blits where a circle's region sends every fill span by
// span to Qt's pool thread.
//
// A view that keeps its backdrop is opaque: it draws what the window shows
// under it from a copy made once, so a turn repaints none of the views
// beneath. The copy is made afresh on the next paint after a move, a resize
// or invalidateBackdrop(), which whoever changes those views must call (a
// new colour scheme: ViewController::changeColor).
//
// The image is shown from copies turned at the screen's pixels (over the
// backdrop, where the view keeps one) and kept within a budget of bytes, the
// turns nearest the one shown first, so a turn that sways back and forth
// draws from them: the frames of a turn under way at the nearest step of
// kTurnPixels at the rim, and a frame within the step shown asks for no
// repaint. Where a copy of the pixel's turn nearest the angle setRotation()
// rests at is kept, it shows that one, at most half a pixel off; otherwise
// it draws the exact angle.
class RotatingImageView : public PointImageView {
public:
    // The step of a turn's frames, in pixels at the rim: a frame of a quick
    // turn is never more than half of it off.
    static constexpr int kTurnPixels = 8;

    // `keptBytes`: the budget of the turned copies.
    explicit RotatingImageView(std::size_t keptBytes, QWidget* parent = nullptr);

    // Radians, clockwise on the screen.
    double rotation() const { return rotation_; }
    void setRotation(double radians);
    // A frame of a turn on its way to a setRotation().
    void turnThrough(double radians);

    // The smallest turn that moves the image's rim by a pixel, in radians.
    double pixelTurn() const;
    // What the turned copies hold now.
    std::size_t keptBytes() const { return turnedImages_.keptBytes(); }

    void keepBackdrop();
    void invalidateBackdrop();

protected:
    void paintInPoints(QPainter& painter) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void repaintTurn();
    // None unless the view keeps it.
    const QPixmap& backdrop();
    void paintBackdrop(QPainter& painter);
    void paintCopy(QPainter& painter, const QPixmap& copy, long step);
    // The copy of a frame: in pixel turns, on the coarser grid of a turn
    // under way, or on the pixel grid at rest.
    long turnStep(double radians) const { return kTurnPixels * std::lround(radians / (kTurnPixels * pixelTurn())); }
    long restStep(double radians) const { return std::lround(radians / pixelTurn()); }

    double rotation_ = 0;
    double shownRotation_ = 0;
    bool turning_ = false;
    TurnedImages turnedImages_;
    QRegion circle_;
    bool keepsBackdrop_ = false;
    QPixmap backdrop_;
};
