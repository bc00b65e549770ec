/*
 * Paints the camera controls' pictures in code: a transparent pixmap gets one plate, switch or
 * disc, picked by the requested art. Two lambdas share the painter and the inset area, so the
 * discs differ only in colours and the switches only in one flag. Lookup by name ends in the same
 * painting, at the default round size.
 */
#include "ui/camera/ControlArtwork.h"

#include <QPainter>

namespace ControlArtwork {

QPixmap drawn(Art art, QSizeF points)
{
    // Rounded to whole pixels; the default 32 by 32 points give 128 by 128.
    const QSize pixels = (points * kArtScale).toSize();
    if (pixels.isEmpty())
        return {};
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widest pen is 8 and straddles the outline, so an inset of 4 keeps its outer half inside
    // the pixmap.
    const QRectF area = QRectF(QPointF(), pixels).adjusted(4, 4, -4, -4);
    const auto disc = [&](const QColor& ring, const QColor& fill) {
        painter.setPen(QPen(ring, 8));
        painter.setBrush(fill);
        painter.drawEllipse(area);
    };
    const auto pill = [&](bool on) {
        // A quarter off the top and bottom: an area 120 high gives a track of 60 and a knob of 52.
        const QRectF track = area.adjusted(0, area.height() * 0.25, 0, -area.height() * 0.25);
        painter.setPen(Qt::NoPen);
        painter.setBrush(on ? kLit : kDim);
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        painter.setBrush(Qt::white);
        const double side = track.height() - 8;
        painter.drawEllipse(QRectF(on ? track.right() - side - 4 : track.left() + 4, track.top() + 4, side, side));
    };
    switch (art) {
    case Art::Plate:
    case Art::LitPlate:
        painter.setPen(QPen(art == Art::LitPlate ? kLit : QColor(Qt::white), 6));
        painter.setBrush(QColor(0, 0, 0, art == Art::LitPlate ? 160 : 90));
        painter.drawRoundedRect(area, 24, 24);
        break;
    case Art::SwitchOff:
        pill(false);
        break;
    case Art::SwitchOn:
        pill(true);
        break;
    case Art::Photo:
        disc(QColor(200, 200, 200), Qt::white);
        break;
    case Art::PhotoPush:
        disc(QColor(200, 200, 200), QColor(150, 150, 150));
        break;
    case Art::Video:
        disc(Qt::white, QColor(220, 30, 30));
        break;
    case Art::VideoPush:
        disc(Qt::white, QColor(130, 15, 15));
        break;
    }
    return pixmap;
}

QPixmap captureArt(const QString& name)
{
    if (name == "btnPhoto")
        return drawn(Art::Photo);
    if (name == "btnPhotoPush")
        return drawn(Art::PhotoPush);
    if (name == "btnVideo")
        return drawn(Art::Video);
    if (name == "btnVideoPush")
        return drawn(Art::VideoPush);
    return {};
}

}  // namespace ControlArtwork
