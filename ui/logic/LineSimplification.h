#pragma once

#include <QPointF>

#include <span>
#include <vector>

// Douglas–Peucker: the points of `line` that keep its shape to within
// `tolerance`, in order. The ends are always kept; a point between is kept
// where it lies farther than `tolerance` from the segment joining the kept
// points either side of it (from the segment, not its line, so that a way
// out and back keeps its turning point). Fewer than three points come back
// as they are. Iterative: no depth of recursion for a day's track.
std::vector<QPointF> simplifyLine(std::span<const QPointF> line, double tolerance);
