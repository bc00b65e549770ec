#pragma once

#include <array>

// A linear map of a pixel's red, green and blue (alpha is left alone), on
// values from 0 to 255: out[i] = Σ m[i][j] · in[j].
struct ColorMatrix {
    std::array<std::array<float, 3>, 3> m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

    static ColorMatrix gain(float factor);
    // Each colour mixed with its grey (Rec. 709 luminance) by `saturation`:
    // 0 gives the grey, 1 the colour unchanged, above 1 stronger colour.
    static ColorMatrix saturation(float saturation);

    bool isIdentity() const { return *this == ColorMatrix{}; }
    // This matrix applied after `first`.
    ColorMatrix after(const ColorMatrix& first) const;

    bool operator==(const ColorMatrix&) const = default;
};
