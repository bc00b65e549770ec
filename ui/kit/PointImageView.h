#pragma once

#include "ui/kit/PointView.h"

#include <QPixmap>

// An image view: its image stretched to fill its bounds.
//
// Artwork made at the view's pixels is copied unscaled: Qt blits an image
// only where nothing scales it, and sends a scaled one, even at one to one,
// span by span through its pool thread.
class PointImageView : public PointView {
public:
    explicit PointImageView(QWidget* parent = nullptr);

    QPixmap image() const { return image_; }
    void setImage(const QPixmap& image);

protected:
    void paintInPoints(QPainter& painter) override;

private:
    QPixmap image_;
};
