#include "ui/main/Images.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

// The resources live in a static library: naming them keeps the linker from dropping them.
static void loadArtwork() { Q_INIT_RESOURCE(artwork); }

QString Images::path(const QString& name)
{
    static const bool loaded = (loadArtwork(), true);
    (void)loaded;
    return QStringLiteral(":/assets/%1.svg").arg(name);
}

bool Images::exists(const QString& name) { return QFile::exists(path(name)); }

QPixmap Images::named(const QString& name, QSizeF points, double pixelScale)
{
    QSvgRenderer renderer(path(name));
    const QSize pixels(static_cast<int>(std::ceil(points.width() * pixelScale)),
                       static_cast<int>(std::ceil(points.height() * pixelScale)));
    if (!renderer.isValid() || pixels.isEmpty())
        return {};
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(pixelScale);
    return pixmap;
}
