// render-icon SVG SIZE PNG: draws the SVG over a transparent SIZE x SIZE
// picture and writes it as PNG, for the icon theme's fixed-size folders.
// Exits 2 on a wrong command line and 1 when the SVG does not load or the
// PNG cannot be written.
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int kLargestSize = 1024;

}  // namespace

int main(int argc, char** argv)
{
    bool isNumber = false;
    const int size = argc == 4 ? QString::fromLocal8Bit(argv[2]).toInt(&isNumber) : 0;
    if (!isNumber || size < 1 || size > kLargestSize) {
        std::fprintf(stderr, "usage: render-icon SVG SIZE PNG (SIZE from 1 to %d)\n", kLargestSize);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "render-icon: %s is no SVG picture\n", argv[1]);
        return 1;
    }
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    if (!picture.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "render-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
