#pragma once

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// A name the map could show, in the view's points. Its boxes, the room its
// letters take, are kept where the name was laid out and shifted by
// `offset` to where it is now, so that a pan lays out nothing again.
struct LabelCandidate {
    int importance = 0;
    std::string_view text;
    QPointF anchor;  // the name's middle, less `offset`
    std::span<const QRectF> boxes;
    QPointF offset;
};

// Which of `candidates` to show, by their index, in the order chosen. The
// most important comes first (ties in reading order, which a pan keeps);
// each is then shown unless a box of it overlaps a box of one already shown,
// or one of the same text is already shown within `repeatDistance` of its
// anchor (a road's name offered by each tile it crosses), or none of its
// boxes reaches into `view`. Boxes that merely touch do not overlap.
std::vector<std::size_t> placeLabels(std::span<const LabelCandidate> candidates, const QRectF& view,
                                     double repeatDistance);
