#include "ui/camera/GalleryImage.h"

#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <unistd.h>

QImage loadGalleryImage(const std::string& path, QSize bounds)
{
    // Opened by its bytes: a name that is not valid UTF-8 would not survive
    // a trip through QString.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {};
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || bounds.isEmpty())
        return {};
    if (size.width() > bounds.width() || size.height() > bounds.height())
        reader.setScaledSize(size.scaled(bounds, Qt::KeepAspectRatio));
    return reader.read();
}
