/*
 * Thins a line by the Douglas-Peucker method: a stretch is split at its point farthest from the
 * straight segment between its ends, until no point lies farther off than the tolerance. The
 * stretches wait on a list instead of in recursive calls, so a long line cannot exhaust the call
 * stack. Points are only flagged on the way and copied at the end, which keeps their order.
 */
#include "ui/logic/LineSimplification.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

double squaredDistanceToSegment(QPointF point, QPointF from, QPointF to)
{
    const QPointF along = to - from;
    const double length = QPointF::dotProduct(along, along);
    // `length` is the squared length. Where both ends coincide, as in a closed ring, t is 0 and
    // the distance is to that point.
    double t = length > 0 ? QPointF::dotProduct(point - from, along) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF off = point - (from + t * along);
    return QPointF::dotProduct(off, off);
}

}  // namespace

std::vector<QPointF> simplifyLine(std::span<const QPointF> line, double tolerance)
{
    if (line.size() < 3)
        return {line.begin(), line.end()};
    const double limit = tolerance * tolerance;
    std::vector<bool> kept(line.size(), false);
    kept.front() = kept.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> stretches{{0, line.size() - 1}};
    while (!stretches.empty()) {
        const auto [first, last] = stretches.back();
        stretches.pop_back();
        // Starting at the limit drops points exactly at the tolerance: for (0,0), (5,3), (10,0)
        // the middle's 9 is kept at tolerance 2 (limit 4) but not at 3.
        double farthest = limit;
        std::size_t split = 0;
        for (std::size_t index = first + 1; index < last; ++index) {
            const double distance = squaredDistanceToSegment(line[index], line[first], line[last]);
            if (distance > farthest) {
                farthest = distance;
                split = index;
            }
        }
        // Index 0 is never inside a stretch, so it can mean that no point was too far.
        if (split == 0)
            continue;
        kept[split] = true;
        stretches.emplace_back(first, split);
        stretches.emplace_back(split, last);
    }
    std::vector<QPointF> simplified;
    for (std::size_t index = 0; index < line.size(); ++index)
        if (kept[index])
            simplified.push_back(line[index]);
    return simplified;
}
