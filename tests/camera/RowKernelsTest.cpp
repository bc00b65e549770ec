/*
 * Runs the row kernels for colour, resampling across and blending down on the same noise, once in
 * scalar form and once in each vector form the machine has, and demands equal bytes. The scalar
 * result is the reference, so these tests show agreement between forms and not that the arithmetic
 * itself is right. Tables of gains, zooms and weights are crossed with the row widths to reach the
 * different paths.
 */
#include "camera/ColorMatrix.h"
#include "camera/PixelShader.h"
#include "camera/RowSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using pixelshader::Vectors;

namespace {

// Each vector form this machine runs must give the scalar form's bytes, on
// row lengths that leave every kind of tail.
std::vector<Vectors> vectorForms()
{
    std::vector<Vectors> forms;
    // The comparison relies on Vectors being declared from the weakest form to the strongest. None
    // is left out because it is the reference.
    for (Vectors form : {Vectors::Ssse3, Vectors::Avx2})
        if (form <= pixelshader::bestVectors())
            forms.push_back(form);
    return forms;
}

const int32_t kWidths[] = {1, 3, 7, 8, 13, 37, 64};

// The same seed gives the same bytes on any machine, so a failure can be repeated.
std::vector<uint8_t> noise(std::size_t bytes, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> out(bytes);
    for (auto& byte : out)
        byte = uint8_t(random());
    return out;
}

TEST(RowKernelsTest, ColourMapsAgreeWithTheScalarForm)
{
    // Without the skip the inner loops would have nothing to compare and the test would pass
    // unchecked.
    if (vectorForms().empty())
        GTEST_SKIP() << "no vector forms on this machine";
    const struct {
        const char* name;
        ColorMatrix colour;
    } cases[] = {
        {"gain up", ColorMatrix::gain(1.7f)},
        {"gain down", ColorMatrix::gain(0.3f)},
        {"gain that clamps", ColorMatrix::gain(40)},
        {"grey", ColorMatrix::saturation(0)},
        {"saturation 2, clamping at both ends", ColorMatrix::saturation(2)},
        {"saturation with gain", ColorMatrix::gain(2.8f).after(ColorMatrix::saturation(0.8f))},
    };
    for (const auto& c : cases)
        for (int32_t width : kWidths) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << width << " wide");
            const auto in = noise(4 * std::size_t(width), uint32_t(width));
            std::vector<uint8_t> scalar(in.size());
            pixelshader::applyColour(in.data(), scalar.data(), width, c.colour, Vectors::None);
            for (Vectors form : vectorForms()) {
                std::vector<uint8_t> vector(in.size());
                pixelshader::applyColour(in.data(), vector.data(), width, c.colour, form);
                EXPECT_EQ(vector, scalar) << "form " << int(form);
            }
        }
}

// Taps of a zoom by `zoom` whose source is moved by `shift` pixels: columns
// beyond the source's left edge weigh nothing, those beyond its right edge
// take the edge pixel.
std::vector<rowsampling::ColumnTaps::Tap> zoomTaps(int32_t width, int32_t spanPixels, double zoom, double shift)
{
    std::vector<rowsampling::ColumnTaps::Tap> taps;
    for (int32_t x = 0; x < width; ++x) {
        // Pixel centres lie at half positions. At zoom 2 without shift, column 0 maps to -0.25 and
        // counts as outside; column 1 maps to 0.25, which is source pixel 0 with a quarter of the
        // weight on pixel 1.
        const double u = (x + 0.5) / zoom - 0.5 + shift;
        auto low = int32_t(std::floor(u));
        auto high = int32_t(std::lround((u - low) * rowsampling::kTapWeights));
        // A fraction just below 1 rounds to the full weight. Carrying it to the next pixel keeps
        // `high` below kTapWeights and must come before the edge tests, because it can bring
        // -0.001 back to pixel 0.
        if (high == rowsampling::kTapWeights)
            ++low, high = 0;
        if (low < 0)
            taps.push_back({-1, 0, 0});
        else if (low >= spanPixels - 1)
            taps.push_back({spanPixels - 1, rowsampling::kTapWeights, 0});
        else
            taps.push_back({low, rowsampling::kTapWeights - high, high});
    }
    return taps;
}

TEST(RowKernelsTest, ResamplingAcrossAgreesWithTheScalarForm)
{
    if (vectorForms().empty())
        GTEST_SKIP() << "no vector forms on this machine";
    // Zoom out (columns in pairs), in by less than 1.5 (two loads per four
    // columns) and by more (one load), with and without columns outside.
    const std::pair<double, double> zooms[] = {{0.6, 0}, {1.2, 0}, {1.2, -2.5}, {2, 0.3}, {3.3, -1}, {2, 5}};
    for (const auto& [zoom, shift] : zooms)
        for (int32_t width : kWidths) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " moved " << shift << ", " << width << " wide");
            // One pixel more than the columns reach, so the right-hand tap stays inside the span.
            // The lower bound matters for narrow rows moved left: width 1 at zoom 1.2 and shift
            // -2.5 would give 0.
            const int32_t spanPixels = std::max(1, int32_t(std::ceil(width / zoom + shift)) + 1);
            const rowsampling::ColumnTaps taps(zoomTaps(width, spanPixels, zoom, shift));
            // The kRowSlack bytes are noise too, so a vector form that let them into its output
            // would differ from the scalar one.
            const auto span = noise(4 * std::size_t(spanPixels) + rowsampling::kRowSlack, uint32_t(width));
            std::vector<uint8_t> scalar(4 * std::size_t(width));
            taps.across(span.data(), scalar.data(), Vectors::None);
            for (Vectors form : vectorForms()) {
                std::vector<uint8_t> vector(scalar.size());
                taps.across(span.data(), vector.data(), form);
                EXPECT_EQ(vector, scalar) << "form " << int(form);
            }
        }
}

TEST(RowKernelsTest, BlendingDownAgreesWithTheScalarForm)
{
    if (vectorForms().empty())
        GTEST_SKIP() << "no vector forms on this machine";
    // One, two and three output rows from the same two rows: the loads are
    // shared in pairs, the third row goes alone.
    const std::array<int32_t, 2> weights[] = {{64, 0}, {40, 24}, {1, 63}};
    // Gains are in 1/512, so 512 leaves a channel alone, 1448 is about 2.83 and 32767 is the most
    // a signed 16-bit factor holds. Alpha keeps 512 throughout.
    const pixelshader::Gains gains[] = {{512, 512, 512, 512}, {1448, 1448, 1448, 512}, {100, 2000, 32767, 512}};
    for (std::size_t rows = 1; rows <= 3; ++rows)
        for (const auto& gain : gains)
            for (int32_t width : kWidths) {
                SCOPED_TRACE(testing::Message() << rows << " rows, gain " << gain[0] << ", " << width << " wide");
                // Different seeds make the two rows differ, so swapped weights or rows would show.
                const auto top = noise(4 * std::size_t(width), 1);
                const auto bottom = noise(4 * std::size_t(width), 2);
                const auto blended = [&](Vectors form) {
                    // The output rows get their full size first, because each DownRow keeps a raw
                    // pointer into one of them.
                    std::vector<std::vector<uint8_t>> out(rows, std::vector<uint8_t>(top.size()));
                    std::vector<rowsampling::DownRow> down;
                    for (std::size_t r = 0; r < rows; ++r)
                        down.push_back({weights[r][0], weights[r][1], out[r].data()});
                    rowsampling::down(top.data(), bottom.data(), down, gain, width, form);
                    return out;
                };
                const auto scalar = blended(Vectors::None);
                for (Vectors form : vectorForms())
                    EXPECT_EQ(blended(form), scalar) << "form " << int(form);
            }
}

}  // namespace
