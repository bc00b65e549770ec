/*
 * Composes and inverts 2-D transforms, treating a, b, c and d as a matrix and tx, ty as an offset
 * added after it.
 */
#include "camera/AffineTransform.h"

#include <cmath>

AffineTransform AffineTransform::after(const AffineTransform& first) const
{
    return {a * first.a + c * first.b, b * first.a + d * first.b,        a * first.c + c * first.d,
            b * first.c + d * first.d, a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
}

std::optional<AffineTransform> AffineTransform::inverted() const
{
    const double det = double(a) * d - double(b) * c;
    if (det == 0 || !std::isfinite(det))
        return std::nullopt;
    // The matrix part comes first because the new offset is minus that inverse applied to (tx,
    // ty): scale 2 with tx 10 gives scale 0.5 and tx -5.
    const AffineTransform inverse{float(d / det), float(-b / det), float(-c / det), float(a / det), 0, 0};
    return AffineTransform{inverse.a,
                           inverse.b,
                           inverse.c,
                           inverse.d,
                           -(inverse.a * tx + inverse.c * ty),
                           -(inverse.b * tx + inverse.d * ty)};
}
