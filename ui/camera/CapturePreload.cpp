#include "ui/camera/CapturePreload.h"

#include "media/ExifWriter.h"
#include "media/ImageScaler.h"
#include "media/JpegCodec.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

// A small JPEG through the library's coder and scaler, then through Qt's
// reader, which loads Qt's JPEG plugin.
void warmPhotoPath()
{
    const std::optional<std::vector<uint8_t>> jpeg = JpegCodec::encode(RasterImage::black(32, 32, 1), 90);
    if (!jpeg)
        return;
    if (const std::optional<RasterImage> decoded = JpegCodec::decode(*jpeg))
        ImageScaler::scale(*decoded, 8, 8, 1);
    QByteArray bytes(reinterpret_cast<const char*>(jpeg->data()), qsizetype(jpeg->size()));
    QBuffer buffer(&bytes);
    QImageReader(&buffer, "JPEG").read();
}

}  // namespace

void preloadCapture(platform::WorkQueue& work)
{
    work.post([] {
        ExifWriter::load();
        warmPhotoPath();
    });
}
