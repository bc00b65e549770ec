/*
 * Builds the 3×3 colour maps that filters contribute and multiplies them into one.
 */
#include "camera/ColorMatrix.h"

namespace {

// The weights add up to 1, so each row of a saturation matrix does too, and grey pixels keep their
// value at any saturation.
constexpr std::array<float, 3> kLuminance{0.2125f, 0.7154f, 0.0721f};

}  // namespace

ColorMatrix ColorMatrix::gain(float factor) { return {{{{factor, 0, 0}, {0, factor, 0}, {0, 0, factor}}}}; }

ColorMatrix ColorMatrix::saturation(float saturation)
{
    // mix(grey, colour, s) = s·colour + (1 − s)·grey, with grey = Σ w·colour.
    ColorMatrix matrix;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            matrix.m[i][j] = (1 - saturation) * kLuminance[j] + (i == j ? saturation : 0);
    return matrix;
}

ColorMatrix ColorMatrix::after(const ColorMatrix& first) const
{
    ColorMatrix product;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            product.m[i][j] = m[i][0] * first.m[0][j] + m[i][1] * first.m[1][j] + m[i][2] * first.m[2][j];
    return product;
}
