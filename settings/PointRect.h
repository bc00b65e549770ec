#pragma once

// A view's frame in points, in its parent's coordinates; sizes may be
// fractional.
struct PointRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const PointRect&, const PointRect&) = default;
};
