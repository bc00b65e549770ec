#pragma once

#include "ui/kit/PointView.h"

#include <QImage>
#include <QSizeF>

#include <cstdint>
#include <optional>
#include <vector>

// Renders a view tree offscreen, hidden or not, the way a capture keeps it:
// at the view's bounds times the device's pixels per point (two at least, so
// that a photo keeps its detail on a screen of fewer), opaque exactly
// when the view's background is. The view's own turn is not applied, so the
// landscape stamp comes out as the landscape picture it holds.
class StampRenderer {
public:
    static QImage imageWithView(PointView& view);
    // The still as a stamp's photo view of `frame` size shows it, framed as
    // the preview frames the camera's picture: turned upright for the
    // landscape holds (photo codes 2 and 3; the camera's frames are the
    // device's portrait, and the landscape stamp is the screen turned a
    // quarter), then the centred part that fills the frame's shape, so that
    // the view draws it undistorted. A null still or an empty frame gives
    // the still as it is.
    static QImage framedStill(const QImage& still, QSizeF frame, int64_t photoOrientation);
    // `quality` from 1 to 100; none for an empty image.
    static std::optional<std::vector<uint8_t>> jpeg(const QImage& image, int quality);
};
