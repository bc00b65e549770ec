/*
 * Paints one tile over another with Qt and writes the result back into the upper tile's pixels, so
 * its other fields carry over.
 */
#include "platform/tiles/mbtiles/TileOverlay.h"

#include "platform/tiles/TileImage.h"

#include <QImage>
#include <QPainter>

namespace platform {

namespace {

QImage imageOf(const Tile& tile)
{
    // Wraps the tile's pixels without copying, so the tile must outlive the image.
    return QImage(reinterpret_cast<const uchar*>(tile.pixels.data()), tile.size, tile.size,
                  static_cast<qsizetype>(tile.size) * 4, QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

Tile laidOver(Tile overlay, const Tile& under)
{
    // Holds the decoded picture for as long as `picture` refers to it.
    std::optional<Tile> decoded;
    if (under.status == Tile::Status::Ready && under.pixels.empty())
        decoded = decodeTileImage(under.encoded);
    const Tile& picture = decoded ? *decoded : under;
    if (picture.status != Tile::Status::Ready || picture.pixels.empty() || overlay.pixels.empty())
        return overlay;
    QImage ground =
        imageOf(picture).scaled(overlay.size, overlay.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Scaling may return another format, and the rows are copied out below as premultiplied 32-bit
    // pixels.
    ground.convertTo(QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends the painter before the rows are read.
        QPainter painter(&ground);
        painter.drawImage(0, 0, imageOf(overlay));
    }
    for (int y = 0; y < overlay.size; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(ground.constScanLine(y));
        std::copy(row, row + overlay.size, overlay.pixels.begin() + static_cast<std::ptrdiff_t>(y) * overlay.size);
    }
    overlay.standIn = under.standIn;
    return overlay;
}

}  // namespace platform
