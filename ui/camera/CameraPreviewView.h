#pragma once

#include "camera/PreviewView.h"
#include "ui/kit/PointView.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <string>

// Where a picture of `picture` size lands when it fills `bounds` with its
// aspect ratio kept: centred, the overflow outside `bounds`.
QRectF aspectFillRect(QSizeF picture, QSizeF bounds);

// The full-screen camera picture: the newest processed frame, filling the
// view with its aspect kept and the overflow cropped; while the camera is
// unavailable, the words "Camera unavailable" and why.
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
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    platform::SharedFrame frame_;
    QString unavailable_;
    TapHandler tap_;
};
