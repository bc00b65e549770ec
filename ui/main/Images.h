#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSizeF>
#include <QString>

// The main screen's artwork by name ("blueCompass", "btnFlashOFF"), drawn
// from the bundled SVGs at the size it is shown and the screen's pixel scale.
// Each drawing is kept in the shared services' cache folder, named by a hash
// of the SVG's bytes, the pixel size and the scale, so a later launch maps
// it (the pixmap shares the file's pages) instead of drawing, and a changed
// artwork is drawn afresh. The file
// is written on the shared services' work queue when they have one. With no
// cache folder, or one that cannot be written, every call draws.
class Images {
public:
    static bool exists(const QString& name);
    // An empty pixmap for an unknown name or an empty size.
    static QPixmap named(const QString& name, QSizeF points, double pixelScale);

private:
    static QString path(const QString& name);
};
