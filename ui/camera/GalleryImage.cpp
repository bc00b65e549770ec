/*
 * Reads a picture's size before decoding it, so that one larger than the bounds is scaled by the
 * reader and a smaller one keeps its size.
 */
#include "ui/camera/GalleryImage.h"

#include <QImageReader>
#include <QString>

QImage loadGalleryImage(const std::string& path, QSize bounds)
{
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || bounds.isEmpty())
        return {};
    if (size.width() > bounds.width() || size.height() > bounds.height())
        reader.setScaledSize(size.scaled(bounds, Qt::KeepAspectRatio));
    return reader.read();
}
