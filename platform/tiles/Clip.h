#pragma once

#include <QPointF>
#include <QPolygonF>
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

// The ring (closed implicitly) cut to `clip` by Sutherland-Hodgman, side by
// side: a ring reaching far beyond a tile is drawn with coordinates near it.
inline QPolygonF clipRing(QPolygonF ring, const QRectF& clip)
{
    QPolygonF out;
    const auto side = [&](auto inside, auto cross) {
        out.clear();
        for (qsizetype i = 0; i < ring.size(); ++i) {
            const QPointF a = ring[i];
            const QPointF b = ring[(i + 1) % ring.size()];
            if (inside(b)) {
                if (!inside(a))
                    out.push_back(cross(a, b));
                out.push_back(b);
            } else if (inside(a)) {
                out.push_back(cross(a, b));
            }
        }
        std::swap(ring, out);
    };
    const auto atX = [](QPointF a, QPointF b, double x) {
        return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
    };
    const auto atY = [](QPointF a, QPointF b, double y) {
        return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
    };
    side([&](QPointF p) { return p.x() >= clip.left(); }, [&](QPointF a, QPointF b) { return atX(a, b, clip.left()); });
    side([&](QPointF p) { return p.x() <= clip.right(); },
         [&](QPointF a, QPointF b) { return atX(a, b, clip.right()); });
    side([&](QPointF p) { return p.y() >= clip.top(); }, [&](QPointF a, QPointF b) { return atY(a, b, clip.top()); });
    side([&](QPointF p) { return p.y() <= clip.bottom(); },
         [&](QPointF a, QPointF b) { return atY(a, b, clip.bottom()); });
    return ring;
}

}  // namespace platform
