#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSizeF>
#include <QString>

// The main screen's artwork by name ("blueCompass", "btnFlashOFF"), drawn
// from the bundled SVGs at the size it is shown and the screen's pixel scale.
class Images {
public:
    static bool exists(const QString& name);
    // An empty pixmap for an unknown name or an empty size.
    static QPixmap named(const QString& name, QSizeF points, double pixelScale);

private:
    static QString path(const QString& name);
};
