#pragma once

#include "ui/kit/PointLabel.h"
#include "ui/kit/PointView.h"

#include <QCache>
#include <QPixmap>
#include <QRect>

#include <cstddef>
#include <optional>

// The heading mark over the compass card: a pointer at the rim that turns
// about the card's centre, and the marked number, which rides along with the
// pointer but turns back by its own rotation so it stays upright.
//
// The number's drop shadow is drawn here, under the number: blurred once
// for each text and kept, so turning the mark only moves it. The pointer is
// shown at the nearest pixel's turn at the rim, from copies turned once and
// kept within a budget of bytes, those shown longest ago going first.
// The number rides on whole pixels, so that it keeps its size in pixels and
// its label's kept drawing with it; the shadow too, where a copy is a blit.
class HeadingMarkerView : public PointView {
public:
    // `keptBytes`: the budget of the pointer's turned copies.
    explicit HeadingMarkerView(std::size_t keptBytes, QWidget* parent = nullptr);

    void setFrame(const PointRect& frame) override;

    PointLabel* numberLabel() const { return number_; }
    // The number's place when the pointer is at the top, in this view's points.
    void setNumberFrame(const PointRect& frame);
    void setPointerImage(const QPixmap& image, QSizeF size);
    // A shadow of the number's glyphs: opaque `color`, blurred by `radius`
    // and moved by `offset`, both in points.
    void setNumberShadow(const QColor& color, double radius, QPointF offset);

    // What the pointer's turned copies hold now.
    std::size_t keptBytes() const { return std::size_t(pointers_.totalCost()); }

    double rotation() const { return rotation_; }
    // A turn too small to move the pointer by a pixel asks for no repaint;
    // another repaints where the pointer and the number's shadow were shown
    // and where they now go, not the whole circle they turn in.
    void setRotation(double radians);
    double numberRotation() const { return numberRotation_; }
    void setNumberRotation(double radians) { numberRotation_ = radians; }

protected:
    void paintInPoints(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Shadow {
        QColor color;
        double radius = 0;
        QPointF offset;
    };

    struct TurnedPointer {
        QPixmap pixels;
        QPoint at;  // in the view's pixels
    };
    double rim() const;
    QRectF pointerTarget() const;
    const TurnedPointer& turnedPointer(long step);
    void placeNumber();
    // Where the pointer and the shadow at the present rotation reach, in pixels.
    QRect markArea() const;
    void paintShadow(QPainter& painter);
    QPixmap blurredNumber() const;

    PointLabel* number_;
    PointRect numberFrame_;
    QRect shownArea_;
    QPixmap pointer_;
    QSizeF pointerSize_;
    // By step, each costing its bytes.
    QCache<long, TurnedPointer> pointers_;
    double rotation_ = 0;
    double shownRotation_ = 0;
    double numberRotation_ = 0;
    std::optional<Shadow> shadow_;
    QPixmap shadowPixmap_;
    AttributedText shadowText_;
    QSizeF shadowSize_;
};
