#pragma once

#include <QColor>
#include <QPixmap>
#include <QSizeF>
#include <QString>

// No artwork of its own ships for the camera's controls: simple shapes
// stand in, painted at kArtScale pixels a point in the shape of the button
// they go on.
namespace ControlArtwork {

// The bright yellow of the screen's read-outs, for what is on or chosen,
// and the grey of what is not.
inline const QColor kLit{255, 216, 0};
inline const QColor kDim{160, 160, 160};
constexpr double kArtScale = 4;
// The size of round artwork, in points.
constexpr QSizeF kRoundArt{32, 32};

enum class Art { Plate, LitPlate, SwitchOff, SwitchOn, Photo, PhotoPush, Video, VideoPush };

// Empty for an empty size.
QPixmap drawn(Art art, QSizeF points = kRoundArt);
// The capture button's artwork by name: "btnPhoto", "btnPhotoPush",
// "btnVideo", "btnVideoPush"; empty for any other.
QPixmap captureArt(const QString& name);

}  // namespace ControlArtwork
