#include "ui/main/Images.h"

#include "platform/AppDirectories.h"
#include "platform/SharedServices.h"
#include "platform/UniqueFd.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

// The resources live in a static library: naming them keeps the linker from dropping them.
static void loadArtwork() { Q_INIT_RESOURCE(artwork); }

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Empty without a cache folder.
QString cachedFile(const QByteArray& svg, QSize pixels, double pixelScale)
{
    const std::filesystem::path& root = platform::sharedServices().folders.cache;
    if (root.empty())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The length first, so no SVG's tail can pass for another's size.
    hash.addData(QByteArray::number(svg.size()) + ':');
    hash.addData(svg);
    hash.addData(QByteArray::number(pixels.width()) + 'x' + QByteArray::number(pixels.height()) + '@' +
                 QByteArray::number(pixelScale, 'g', 17));
    const std::filesystem::path folder = root / platform::kApplicationName / "artwork";
    return QString::fromStdString((folder / (hash.result().toHex().toStdString() + ".pixels")).string());
}

// The pixels as they lie in memory, after a small header: reading them back
// is one read, with no decoding. The cache is this machine's own.
// A drawing with no transparent pixel (a background) is kept as opaque:
// Qt would otherwise look through every pixel for one at each launch.
constexpr char kMagic[4] = {'F', 'C', 'P', 'X'};
constexpr char kOpaqueMagic[4] = {'F', 'C', 'P', 'O'};
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
constexpr QImage::Format kOpaqueFormat = QImage::Format_RGB32;

struct Header {
    char magic[4];
    qint32 width;
    qint32 height;
};

struct Mapping {
    void* start;
    std::size_t length;
};

void unmap(void* mapping)
{
    auto* region = static_cast<Mapping*>(mapping);
    ::munmap(region->start, region->length);
    delete region;
}

// Mapped, not read: the pixels come straight from the page cache, with no
// copy and no buffer of the image's size to clear first, and pages of a
// picture nobody draws are never touched. The files are replaced by rename,
// never rewritten in place, so a mapping holds the drawing it opened.
// A file of another size or kind (truncated, written by hand) counts as missing.
QImage readCached(const QString& file, QSize pixels)
{
    const platform::UniqueFd descriptor(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC));
    if (!descriptor.isValid())
        return {};
    const qint64 body = qint64(pixels.width()) * 4 * pixels.height();
    const std::size_t length = sizeof(Header) + std::size_t(body);
    struct stat status {};
    const bool fits =
        ::fstat(descriptor.get(), &status) == 0 && S_ISREG(status.st_mode) && std::size_t(status.st_size) == length;
    void* start = fits ? ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor.get(), 0) : MAP_FAILED;
    if (start == MAP_FAILED)
        return {};
    Header header{};
    std::memcpy(&header, start, sizeof header);
    const bool opaque = std::memcmp(header.magic, kOpaqueMagic, sizeof kOpaqueMagic) == 0;
    if ((!opaque && std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) ||
        QSize(header.width, header.height) != pixels) {
        ::munmap(start, length);
        return {};
    }
    return QImage(static_cast<const uchar*>(start) + sizeof header, pixels.width(), pixels.height(), pixels.width() * 4,
                  opaque ? kOpaqueFormat : kFormat, unmap, new Mapping{start, length});
}

// Best effort: a cache that cannot be written only costs the next launch a
// drawing. Renamed into place whole, but not synced: after a crash the reader
// turns down a file of the wrong length, and the rest is a cache's risk.
void writeCached(const QString& file, const QImage& image)
{
    QTemporaryFile out(file + QStringLiteral(".XXXXXX"));
    Header header{};
    std::memcpy(header.magic, image.format() == kOpaqueFormat ? kOpaqueMagic : kMagic, sizeof kMagic);
    header.width = image.width();
    header.height = image.height();
    if (!out.open() || out.write(reinterpret_cast<const char*>(&header), sizeof header) != sizeof header ||
        out.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) != image.sizeInBytes())
        return;
    out.close();
    std::error_code error;
    std::filesystem::rename(out.fileName().toStdString(), file.toStdString(), error);
    if (!error)
        out.setAutoRemove(false);
}

// Off the main thread where there is a worker: the window need not wait for
// the disk. A write dropped at shutdown only leaves that drawing for next time.
void keep(const QString& file, const QImage& image)
{
    // Here, so that a worker never makes again a folder removed meanwhile.
    QDir().mkpath(QFileInfo(file).path());
    if (platform::WorkQueue* work = platform::sharedServices().workQueue)
        work->post([file, image] { writeCached(file, image); });
    else
        writeCached(file, image);
}

bool isOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (!std::all_of(row, row + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; }))
            return false;
    }
    return true;
}

QImage draw(const QByteArray& svg, QSize pixels)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage image(pixels, kFormat);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    if (isOpaque(image))
        image.reinterpretAsFormat(kOpaqueFormat);
    return image;
}

}  // namespace

QString Images::path(const QString& name)
{
    static const bool loaded = (loadArtwork(), true);
    (void)loaded;
    return QStringLiteral(":/assets/%1.svg").arg(name);
}

bool Images::exists(const QString& name) { return QFile::exists(path(name)); }

QPixmap Images::named(const QString& name, QSizeF points, double pixelScale)
{
    const QSize pixels(static_cast<int>(std::ceil(points.width() * pixelScale)),
                       static_cast<int>(std::ceil(points.height() * pixelScale)));
    const QByteArray svg = readAll(path(name));
    if (svg.isEmpty() || pixels.isEmpty())
        return {};
    const QString cached = cachedFile(svg, pixels, pixelScale);
    QImage image = cached.isEmpty() ? QImage() : readCached(cached, pixels);
    if (image.isNull()) {
        image = draw(svg, pixels);
        if (image.isNull())
            return {};
        if (!cached.isEmpty())
            keep(cached, image);
    }
    // On the image, before it becomes the pixmap: the pixmap's own setter
    // would copy the mapped pixels.
    image.setDevicePixelRatio(pixelScale);
    return QPixmap::fromImage(std::move(image));
}
