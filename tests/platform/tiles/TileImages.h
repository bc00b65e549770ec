#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <string>

namespace testsupport {

// Encoded by Qt's own writers, independent of the decoder under test.
inline std::string encodedImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

inline std::string solidPng(QColor colour, int size = 8)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return encodedImage(image, "PNG");
}

}  // namespace testsupport
