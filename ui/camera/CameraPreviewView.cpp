#include "ui/camera/CameraPreviewView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

QRectF aspectFillRect(QSizeF picture, QSizeF bounds)
{
    // An empty picture would mean dividing by zero below.
    if (picture.isEmpty() || bounds.isEmpty())
        return {QPointF(0, 0), bounds};
    // The larger ratio covers both sides. A 640x480 picture in 320x480 bounds has ratios 0.5 and
    // 1, so it stays 640 wide and starts at x = -160.
    const double scale = std::max(bounds.width() / picture.width(), bounds.height() / picture.height());
    const QSizeF shown = picture * scale;
    return {QPointF((bounds.width() - shown.width()) / 2, (bounds.height() - shown.height()) / 2), shown};
}

// Opaque: the black, the picture or the words cover all of it, so no view
// under it paints as the frames come.
CameraPreviewView::CameraPreviewView(QWidget* parent) : PointView(parent)
{
    setBackgroundColor(Qt::black);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CameraPreviewView::showFrame(const platform::SharedFrame& frame)
{
    frame_ = frame;
    unavailable_.clear();
    stale_ = true;
    // A picture covers every pixel of the view: no black under it.
    setBackgroundColor(frame_ && frame_->width > 0 && frame_->height > 0 ? Qt::transparent : Qt::black);
    update();
}

void CameraPreviewView::showUnavailable(const std::string& reason)
{
    frame_.reset();
    setBackgroundColor(Qt::black);
    unavailable_ = "Camera unavailable\n" + QString::fromStdString(reason);
    update();
}

int32_t CameraPreviewView::pixelWidth() const
{
    return static_cast<int32_t>(std::lround(frame().width * devicePixelsPerPoint()));
}

int32_t CameraPreviewView::pixelHeight() const
{
    return static_cast<int32_t>(std::lround(frame().height * devicePixelsPerPoint()));
}

void CameraPreviewView::resizeEvent(QResizeEvent* event)
{
    PointView::resizeEvent(event);
    stale_ = true;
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
    if (stale_)
        scaleFrame();
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), shown_);
}

// Nearest pixels: filtering the picture cost a fifth of a core at 30
// frames a second. Each row of the frame that shows is converted once,
// from RGBA to the screen's 0xffRRGGBB, the stretch of it in view only,
// into a row of words; the view's columns then pick from that row. Which
// of the frame's rows and columns each of the view's takes is worked out
// again only for another frame or view size.
void CameraPreviewView::scaleFrame()
{
    stale_ = false;
    const double dpr = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(width() * dpr)), static_cast<int>(std::ceil(height() * dpr)));
    const QSize picture(frame_->width, frame_->height);
    if (shown_.size() != pixels || mappedFrame_ != picture) {
        shown_ = QImage(pixels, QImage::Format_RGB32);
        shown_.setDevicePixelRatio(dpr);
        mappedFrame_ = picture;
        const QRectF target = aspectFillRect(QSizeF(picture), QSizeF(pixels));
        const auto source = [](int at, double start, double scale, int32_t last) {
            return std::clamp(static_cast<int32_t>((at + 0.5 - start) / scale), 0, last);
        };
        columns_.resize(std::size_t(pixels.width()));
        for (int x = 0; x < pixels.width(); ++x)
            columns_[std::size_t(x)] = source(x, target.x(), target.width() / picture.width(), picture.width() - 1);
        rows_.resize(std::size_t(pixels.height()));
        for (int y = 0; y < pixels.height(); ++y)
            rows_[std::size_t(y)] = source(y, target.y(), target.height() / picture.height(), picture.height() - 1);
        // Columns count from the first in view.
        firstColumn_ = columns_.empty() ? 0 : columns_.front();
        for (int32_t& column : columns_)
            column -= firstColumn_;
        converted_.resize(columns_.empty() ? 0 : std::size_t(columns_.back() + 1));
    }
    const qsizetype rowBytes = shown_.bytesPerLine();
    uchar* shown = shown_.bits();
    const std::size_t span = converted_.size();
    const std::size_t columns = columns_.size();
    uint32_t* converted = converted_.data();
    const int32_t* column = columns_.data();
    for (std::size_t y = 0; y < rows_.size(); ++y) {
        auto* to = reinterpret_cast<uint32_t*>(shown + qsizetype(y) * rowBytes);
        // A row the picture's upscaling repeats is the one above it again.
        if (y > 0 && rows_[y] == rows_[y - 1]) {
            std::memcpy(to, shown + qsizetype(y - 1) * rowBytes, std::size_t(rowBytes));
            continue;
        }
        const uint8_t* row = frame_->row(rows_[y]) + std::size_t(firstColumn_) * 4;
        for (std::size_t i = 0; i < span; ++i) {
            uint32_t rgba;  // R, G, B, A in memory: 0xAABBGGRR in a little-endian word
            std::memcpy(&rgba, row + i * 4, 4);
            converted[i] = 0xff000000u | (rgba & 0xff00u) | (rgba & 0xffu) << 16 | (rgba >> 16 & 0xffu);
        }
        for (std::size_t x = 0; x < columns; ++x)
            to[x] = converted[column[x]];
    }
}

void CameraPreviewView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!tap_)
        return;
    // Qt reports the position in widget units, while the handler expects points.
    const QPointF at = event->position() / pixelsPerPoint();
    tap_(at.x(), at.y());
}
