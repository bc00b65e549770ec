#pragma once

#include "camera/PreviewView.h"
#include "ui/kit/PointView.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// Where a picture of `picture` size lands when it fills `bounds` with its
// aspect ratio kept: centred, the overflow outside `bounds`.
QRectF aspectFillRect(QSizeF picture, QSizeF bounds);

// The full-screen camera picture: the newest processed frame, filling the
// view with its aspect kept and the overflow cropped; while the camera is
// unavailable, the words "Camera unavailable" and why. Each frame is scaled
// once, at its first paint, into a kept image of the view's pixels in the
// screen's opaque format; a paint copies what it repaints from there,
// unscaled, so the controls over the picture cost it no scaling. Main
// thread only.
class CameraPreviewView : public PointView, public PreviewView {
public:
    explicit CameraPreviewView(QWidget* parent = nullptr);

    void showFrame(const platform::SharedFrame& frame) override;
    void showUnavailable(const std::string& reason) override;
    double frameWidth() const override { return frame().width; }
    double frameHeight() const override { return frame().height; }
    int32_t pixelWidth() const override;
    int32_t pixelHeight() const override;
    void setTapHandler(TapHandler handler) override { tap_ = std::move(handler); }

    const platform::SharedFrame& shownFrame() const { return frame_; }
    // What the view says instead of a picture; empty while frames come.
    const QString& unavailableText() const { return unavailable_; }

protected:
    void paintInPoints(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void scaleFrame();

    platform::SharedFrame frame_;
    QString unavailable_;
    TapHandler tap_;
    // The frame as shown, at the view's pixels; stale until the next paint.
    QImage shown_;
    bool stale_ = false;
    // The frame's column for each of the view's, counted from the first in
    // view, and its row for each of the view's; a row of the frame in view,
    // converted.
    int32_t firstColumn_ = 0;
    std::vector<int32_t> columns_;
    std::vector<int32_t> rows_;
    std::vector<uint32_t> converted_;
    QSize mappedFrame_;
};
