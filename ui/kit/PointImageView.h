#pragma once

#include "ui/kit/PointView.h"

#include <QPixmap>

// An image view: its image stretched to fill its bounds.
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
