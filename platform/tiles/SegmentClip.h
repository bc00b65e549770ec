#pragma once

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <optional>
#include <utility>

namespace platform {

// The part of the segment from `a` to `b` inside `clip` (Liang-Barsky), as
// the fractions of the way from `a` where it starts and ends; none where
// the segment misses it.
inline std::optional<std::pair<double, double>> clipSegment(QPointF a, QPointF b, const QRectF& clip)
{
    const QPointF d = b - a;
    double enter = 0;
    double leave = 1;
    // Keeps the part where p * t <= q.
    const auto keep = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        return enter <= leave;
    };
    if (!keep(-d.x(), a.x() - clip.left()) || !keep(d.x(), clip.right() - a.x()) || !keep(-d.y(), a.y() - clip.top()) ||
        !keep(d.y(), clip.bottom() - a.y()))
        return std::nullopt;
    return std::pair(enter, leave);
}

}  // namespace platform
