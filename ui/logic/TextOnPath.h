#pragma once

#include <QPointF>

#include <optional>
#include <span>
#include <vector>

// Where the letters of a name go along a line (a road's), in any one frame
// whose y runs down.
struct GlyphOnPath {
    QPointF at;    // the middle of the letter's baseline, on the line
    double angle;  // the baseline's direction, degrees clockwise from east
};

// The point half way along `path` by its length, which a text fitted on it
// is centred on; the origin for no path.
QPointF middleOf(std::span<const QPointF> path);

// The most a name's line may turn from one letter to the next, in degrees.
inline constexpr double kMaxLetterBend = 30;

// The letters of a text, each `advances` wide in turn, centred on the middle
// of `path` by its length and reading left to right: the path is taken
// backwards where the text would run right to left, so that no letter
// stands on its head. None where the path is shorter than the text, where it
// turns by more than kMaxLetterBend between neighbouring letters, or where a
// letter would still lean past upright (a hairpin); none for no letters or a
// path of fewer than two points.
std::optional<std::vector<GlyphOnPath>> fitTextOnPath(std::span<const QPointF> path, std::span<const double> advances);
