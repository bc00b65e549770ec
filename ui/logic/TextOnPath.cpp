/*
 * Places the letters of a text along a polyline, or refuses the path. The path becomes a Walk,
 * which finds points by distance from the start; the text's width is centred on it, and the path
 * is reversed if the text would run leftwards. The letters are then laid one after another, and a
 * single letter leaning or turning too far rejects the whole text.
 */
#include "ui/logic/TextOnPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

// Letters of a vertical line lean a little either way of it.
constexpr double kUprightSlack = 10;

// As y runs down, the angle grows clockwise, from -180 to 180.
double degrees(QPointF direction) { return std::atan2(direction.y(), direction.x()) * 180 / std::numbers::pi; }

// A polyline walked by distance from its start.
class Walk {
public:
    // lengths_[i] is the distance along the line from the first point to point i, so it starts at
    // 0 and never falls. At least one point is needed, as length() and at() read the ends.
    explicit Walk(std::vector<QPointF> points) : points_(std::move(points)), lengths_(points_.size(), 0)
    {
        for (std::size_t i = 1; i < points_.size(); ++i) {
            const QPointF step = points_[i] - points_[i - 1];
            lengths_[i] = lengths_[i - 1] + std::hypot(step.x(), step.y());
        }
    }

    double length() const { return lengths_.back(); }

    QPointF at(double distance) const
    {
        // Finds the first point strictly beyond the distance, which also steps over repeated
        // points. With lengths 0, 10 and 30, a distance of 15 gives i = 2 and t = 5 / 20 = 0.25.
        // Distances off either end stop at that end.
        const auto after = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
        if (after == lengths_.begin())
            return points_.front();
        if (after == lengths_.end())
            return points_.back();
        const std::size_t i = static_cast<std::size_t>(after - lengths_.begin());
        const double span = lengths_[i] - lengths_[i - 1];
        const double t = span > 0 ? (distance - lengths_[i - 1]) / span : 0;
        return points_[i - 1] + (points_[i] - points_[i - 1]) * t;
    }

private:
    // Must stay declared before lengths_, whose initialiser reads the size of this member once it
    // is filled.
    std::vector<QPointF> points_;
    std::vector<double> lengths_;
};

// Each letter sits on the chord between the points under its two ends.
std::vector<GlyphOnPath> lay(const Walk& walk, std::span<const double> advances, double start)
{
    std::vector<GlyphOnPath> glyphs;
    glyphs.reserve(advances.size());
    double from = start;
    for (const double advance : advances) {
        const QPointF head = walk.at(from);
        const QPointF tail = walk.at(from + advance);
        glyphs.push_back({(head + tail) / 2, degrees(tail - head)});
        from += advance;
    }
    return glyphs;
}

bool bendsTooMuch(const std::vector<GlyphOnPath>& glyphs)
{
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (std::abs(glyphs[i].angle) > 90 + kUprightSlack)
            return true;
        if (i > 0) {
            // Takes the turn the short way round: from -95 to 95 degrees is 190, which becomes
            // -170.
            const double turn = std::remainder(glyphs[i].angle - glyphs[i - 1].angle, 360.0);
            if (std::abs(turn) > kMaxLetterBend)
                return true;
        }
    }
    return false;
}

}  // namespace

QPointF middleOf(std::span<const QPointF> path)
{
    if (path.empty())
        return {};
    const Walk walk({path.begin(), path.end()});
    return walk.at(walk.length() / 2);
}

std::optional<std::vector<GlyphOnPath>> fitTextOnPath(std::span<const QPointF> path, std::span<const double> advances)
{
    if (path.size() < 2 || advances.empty())
        return std::nullopt;
    const double width = std::accumulate(advances.begin(), advances.end(), 0.0);
    Walk walk({path.begin(), path.end()});
    // Written as negations so that a NaN width or length is refused too.
    if (!(width > 0) || !(walk.length() >= width))
        return std::nullopt;
    // A text 60 wide on a path 100 long runs from 20 to 80, and from 20 again once the path is
    // reversed.
    const double start = (walk.length() - width) / 2;
    // The text's middle stays put when the path is reversed: the same
    // stretch read from its other end.
    if (walk.at(start + width).x() < walk.at(start).x())
        walk = Walk({path.rbegin(), path.rend()});
    std::vector<GlyphOnPath> glyphs = lay(walk, advances, start);
    if (bendsTooMuch(glyphs))
        return std::nullopt;
    return glyphs;
}
