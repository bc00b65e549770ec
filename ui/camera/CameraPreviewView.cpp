#include "ui/camera/CameraPreviewView.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

QRectF aspectFillRect(QSizeF picture, QSizeF bounds)
{
    if (picture.isEmpty() || bounds.isEmpty())
        return {QPointF(0, 0), bounds};
    const double scale = std::max(bounds.width() / picture.width(), bounds.height() / picture.height());
    const QSizeF shown = picture * scale;
    return {QPointF((bounds.width() - shown.width()) / 2, (bounds.height() - shown.height()) / 2), shown};
}

CameraPreviewView::CameraPreviewView(QWidget* parent) : PointView(parent) { setBackgroundColor(Qt::black); }

void CameraPreviewView::showFrame(const platform::SharedFrame& frame)
{
    frame_ = frame;
    unavailable_.clear();
    update();
}

void CameraPreviewView::showUnavailable(const std::string& reason)
{
    frame_.reset();
    unavailable_ = "Camera unavailable\n" + QString::fromStdString(reason);
    update();
}

int32_t CameraPreviewView::pixelWidth() const
{
    return static_cast<int32_t>(std::lround(frame().width * pixelsPerPoint()));
}

int32_t CameraPreviewView::pixelHeight() const
{
    return static_cast<int32_t>(std::lround(frame().height * pixelsPerPoint()));
}

void CameraPreviewView::paintInPoints(QPainter& painter)
{
    if (!unavailable_.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(bounds().adjusted(16, 0, -16, 0), Qt::AlignCenter | Qt::TextWordWrap, unavailable_);
        return;
    }
    if (!frame_ || frame_->width <= 0 || frame_->height <= 0)
        return;
    const QImage picture(frame_->pixels.data(), frame_->width, frame_->height, frame_->stride, QImage::Format_RGBA8888);
    painter.setClipRect(bounds());
    // Nearest pixels: the picture is scaled by a few per cent at most, and
    // filtering it cost a fifth of a core at 30 frames a second.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(aspectFillRect(QSizeF(frame_->width, frame_->height), bounds().size()), picture);
}

void CameraPreviewView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!tap_)
        return;
    const QPointF at = event->position() / pixelsPerPoint();
    tap_(at.x(), at.y());
}
