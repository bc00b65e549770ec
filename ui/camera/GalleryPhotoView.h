#pragma once

#include "ui/kit/PointView.h"

#include <QImage>

// An image fitted into its bounds, centred, its aspect ratio kept; a
// video's poster carries a play marker.
class GalleryPhotoView : public PointView {
public:
    explicit GalleryPhotoView(QWidget* parent = nullptr);

    QImage image() const { return image_; }
    void setImage(const QImage& image);
    bool showsPlayMarker() const { return playMarker_; }
    void setShowsPlayMarker(bool shows);

    // The image's place inside `bounds` when fitted.
    static QRectF fittedRect(QSizeF image, const QRectF& bounds);

protected:
    void paintInPoints(QPainter& painter) override;

private:
    QImage image_;
    bool playMarker_ = false;
};
