#pragma once

#include "media/RasterImage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// JPEG through TurboJPEG, straight from and to the image's YCbCr planes;
// photos are coded 4:2:0. Decoding takes YCbCr and grey streams of any
// chroma layout (not CMYK) and bounds the picture's size; a stream that ends
// early decodes to what it holds, as the platform decoders do.
class JpegCodec {
public:
    static std::optional<RasterImage> decode(std::span<const uint8_t> data);
    // `quality` from 1 to 100; the image's scale is not stored.
    static std::optional<std::vector<uint8_t>> encode(const RasterImage& image, int quality);
    // Packed 8-bit RGBA rows `stride` bytes apart (alpha is dropped), coded
    // 4:2:0 like the photos; none for a size that does not fit the pixels.
    static std::optional<std::vector<uint8_t>> encodeRgba(std::span<const uint8_t> pixels, int32_t width,
                                                          int32_t height, int32_t stride, int quality);
};
