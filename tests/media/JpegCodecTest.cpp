/*
 * Runs JPEG data through JpegCodec in both directions and compares single samples with values
 * worked out by hand. Solid colours are used because their samples are known everywhere in the
 * picture, whatever the chroma layout, and a tolerance of 2 allows for coding loss. The input
 * comes from TurboJPEG called directly, from JpegCodec's own encoder or from a damaged header, and
 * bad input must give an empty result.
 */
#include "MediaTestSupport.h"
#include "media/JpegCodec.h"

#include <turbojpeg.h>

using namespace mediatest;

namespace {

// A solid colour coded by TurboJPEG in the given chroma layout, as other
// encoders may hand it over.
std::vector<uint8_t> solidJpeg(int width, int height, const uint8_t rgb[3], int subsampling)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = rgb[i % 3];
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null output pointer TurboJPEG allocates the buffer itself, so the bytes are copied
    // out before tjFree. The 0 after the width means rows without padding.
    EXPECT_EQ(tjCompress2(handle, pixels.data(), width, 0, height, TJPF_RGB, &out, &size, subsampling, 95, 0), 0);
    std::vector<uint8_t> bytes(out, out + size);
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

// Coordinates count in the plane's own samples, so callers halve x and y for the chroma planes 1
// and 2.
int sample(const RasterImage& image, int plane, int x, int y)
{
    return image.plane(plane)[size_t(y) * image.stride(plane) + x];
}

TEST(JpegCodecTest, EveryChromaLayoutDecodesToFullRangeFourTwoZero)
{
    // In full-range BT.601 this gives Y = 0.299 * 230 + 0.587 * 120 + 0.114 * 20 = 141, and from
    // it Cb = 59 and Cr = 191.
    const uint8_t orange[3] = {230, 120, 20};
    struct Case {
        int subsampling;
        int y, cb, cr;  // full-range BT.601; grey keeps neutral chroma
    };
    const Case cases[] = {
        {TJSAMP_420, 141, 59, 191}, {TJSAMP_444, 141, 59, 191}, {TJSAMP_422, 141, 59, 191},
        {TJSAMP_440, 141, 59, 191}, {TJSAMP_411, 141, 59, 191}, {TJSAMP_GRAY, 141, 128, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subsampling);
        const auto image = JpegCodec::decode(solidJpeg(37, 23, orange, c.subsampling));
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ((PixelSize{image->pixelWidth, image->pixelHeight}), (PixelSize{37, 23}));
        // Odd sizes are rounded up to even: 37 x 23 takes 38 x 24 luma samples and two chroma
        // planes of 19 x 12, together 1368 bytes.
        ASSERT_EQ(image->planes.size(), 38u * 24 + 2 * 19 * 12);
        // The second point is the last pixel, whose chroma sample (18, 11) is the last of its
        // plane; a size rounded down would miss it.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{36, 22}}) {
            EXPECT_NEAR(sample(*image, 0, x, y), c.y, 2);
            EXPECT_NEAR(sample(*image, 1, x / 2, y / 2), c.cb, 2);
            EXPECT_NEAR(sample(*image, 2, x / 2, y / 2), c.cr, 2);
        }
        const auto again = JpegCodec::decode(*JpegCodec::encode(*image, 100));
        ASSERT_TRUE(again.has_value());
        EXPECT_NEAR(sample(*again, 2, 18, 11), c.cr, 2);
    }
}

TEST(JpegCodecTest, OversizedOrMalformedStreamsAreRefused)
{
    // A header claiming 65000 x 65000 pixels, with no picture data behind it.
    std::vector<uint8_t> huge = makeJpeg(16, 16);
    // FF C0 starts the baseline frame header. Height lies 5 bytes after the marker's start and
    // width 7, both with the high byte first, and 0xFDE8 is 65000. The bound i + 8 keeps the last
    // write inside the data.
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0xFD, huge[i + 6] = 0xE8, huge[i + 7] = 0xFD, huge[i + 8] = 0xE8;
            break;
        }
    EXPECT_FALSE(JpegCodec::decode(huge).has_value());
    EXPECT_FALSE(JpegCodec::decode({}).has_value());
    EXPECT_FALSE(JpegCodec::encode(RasterImage{}, 100).has_value());
}

}  // namespace

TEST(JpegCodecTest, RgbaRowsAreCodedWithTheirStrideAndWithoutAlpha)
{
    // Each row has 36 bytes of pixels and 12 of padding. The padding keeps the fill value 0xEE, so
    // a coder that ignored the stride would shift the colours. Alpha is 0 throughout and must not
    // darken the result.
    const int width = 9, height = 5, stride = 4 * width + 12;
    std::vector<uint8_t> pixels(size_t(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[size_t(y) * stride + 4 * x];
            p[0] = 230, p[1] = 120, p[2] = 20, p[3] = 0;
        }
    const auto coded = JpegCodec::encodeRgba(pixels, width, height, stride, 95);
    ASSERT_TRUE(coded.has_value());
    const auto image = JpegCodec::decode(*coded);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ((PixelSize{image->pixelWidth, image->pixelHeight}), (PixelSize{width, height}));
    EXPECT_NEAR(sample(*image, 0, 8, 4), 141, 2);
    EXPECT_NEAR(sample(*image, 2, 4, 2), 191, 2);

    // The last row ends at 4 * 48 + 36 = 228 and its padding is not needed. Of the 240 bytes 227
    // are left, one too few.
    EXPECT_FALSE(JpegCodec::encodeRgba(std::span(pixels).first(pixels.size() - 13), width, height, stride, 95))
        << "the last row runs past the pixels";
    // A stride of 35 is shorter than the 36 bytes of a row.
    EXPECT_FALSE(JpegCodec::encodeRgba(pixels, width, height, 4 * width - 1, 95));
    EXPECT_FALSE(JpegCodec::encodeRgba(pixels, 0, height, stride, 95));
}
