#include "ui/camera/StampRenderer.h"

#include "media/JpegCodec.h"
#include "ui/camera/CameraPreviewView.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// A laptop's window of one pixel a point would give photos half the detail
// of a phone's.
constexpr double kLeastPixelsPerPoint = 2;

}  // namespace

QImage StampRenderer::imageWithView(PointView& view)
{
    const bool opaque = view.backgroundColor().alpha() == 255;
    // The widget's geometry is in the window's pixels, which the device may
    // draw with several of its own each.
    const double ratio =
        std::max(PointView::devicePixelsPerPoint(), kLeastPixelsPerPoint) / PointView::pixelsPerPoint();
    QImage image((QSizeF(view.size()) * ratio).toSize(),
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

std::optional<std::vector<uint8_t>> StampRenderer::jpeg(const QImage& image, int quality)
{
    if (image.isNull())
        return std::nullopt;
    // Fixes the byte order at R, G, B, A; the local image must live until encoding ends.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    return JpegCodec::encodeRgba({rgba.constBits(), static_cast<size_t>(rgba.sizeInBytes())}, rgba.width(),
                                 rgba.height(), static_cast<int32_t>(rgba.bytesPerLine()), quality);
}

QImage StampRenderer::framedStill(const QImage& still, QSizeF frame, int64_t photoOrientation)
{
    if (still.isNull() || frame.isEmpty())
        return still;
    // Landscape left (2) holds the device's right edge up, landscape right (3) its left edge.
    const QImage upright = photoOrientation == 2   ? still.transformed(QTransform().rotate(-90))
                           : photoOrientation == 3 ? still.transformed(QTransform().rotate(90))
                                                   : still;
    const QRectF shown = aspectFillRect(upright.size(), frame);
    const double scale = shown.width() / upright.width();
    const QRectF part(-shown.x() / scale, -shown.y() / scale, frame.width() / scale, frame.height() / scale);
    return upright.copy(part.toRect());
}
