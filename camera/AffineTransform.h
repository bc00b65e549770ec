#pragma once

#include <optional>

// A 2-D affine transform of a frame's picture about the frame's centre, in
// pixels: a point p (from the centre) goes to (a·x + c·y + tx, b·x + d·y + ty).
// Scales above 1 enlarge the picture, that is, zoom in.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // This transform applied after `first`.
    AffineTransform after(const AffineTransform& first) const;
    // None when the transform squashes the picture to a line or a point.
    std::optional<AffineTransform> inverted() const;

    bool operator==(const AffineTransform&) const = default;
};
