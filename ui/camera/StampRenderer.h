#pragma once

#include "ui/kit/PointView.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

// Renders a view tree offscreen, hidden or not, the way a capture keeps it:
// at the view's bounds times the screen's pixels per point, opaque exactly
// when the view's background is. The view's own turn is not applied, so the
// landscape stamp comes out as the landscape picture it holds.
class StampRenderer {
public:
    static QImage imageWithView(PointView& view);
    // `quality` from 1 to 100; none for an empty image.
    static std::optional<std::vector<uint8_t>> jpeg(const QImage& image, int quality);
};
