/*
 * Gives the button's normal state a picture from a captured frame or a gallery file, each call
 * replacing the last.
 */
#include "ui/camera/ThumbnailButton.h"

#include "media/JpegCodec.h"
#include "ui/camera/GalleryImage.h"

#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

QSize pixelSize(const PointRect& frame)
{
    const double ppp = PointView::devicePixelsPerPoint();
    return {std::max(1, static_cast<int>(std::ceil(frame.width * ppp))),
            std::max(1, static_cast<int>(std::ceil(frame.height * ppp)))};
}

}  // namespace

void ThumbnailButton::setImage(const RasterImage& image)
{
    // Stays null when encoding gives nothing, and so clears the earlier thumbnail.
    QPixmap shown;
    if (const auto jpeg = JpegCodec::encode(image, 90))
        shown.loadFromData(jpeg->data(), static_cast<uint>(jpeg->size()), "JPEG");
    PointButton::setImage(shown, State::Normal);
}

void ThumbnailButton::showFile(const std::optional<std::string>& path)
{
    // Without a path, the null pixmap empties the button.
    QPixmap shown;
    if (path)
        shown = QPixmap::fromImage(loadGalleryImage(*path, pixelSize(frame())));
    PointButton::setImage(shown, State::Normal);
}
