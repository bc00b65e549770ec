/*
 * Turns encoded PNG or JPEG bytes into a Ready tile. The leading signature picks the decoder; each
 * decoder reads the header, rejects an unsuitable size before allocating, decodes to straight
 * 8-bit channels and lets packed() build the 32-bit pixels. A failure at any of these steps gives
 * nullopt, and smart pointers free the library state on the way out.
 */
#include "platform/tiles/TileImage.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

namespace {

// Both sides come in unsigned, so a negative JPEG dimension turns into a huge number and fails the
// upper limit.
bool isTileSize(unsigned width, unsigned height)
{
    return width > 0 && width == height && width <= static_cast<unsigned>(kMaxTileSide);
}

// Premultiplied ARGB from straight RGBA (or RGB with `channels` 3).
Tile packed(const std::vector<unsigned char>& bytes, int size, int channels)
{
    Tile tile;
    tile.status = Tile::Status::Ready;
    tile.size = size;
    tile.pixels.resize(static_cast<std::size_t>(size) * size);
    for (std::size_t i = 0; i < tile.pixels.size(); ++i) {
        const unsigned char* p = bytes.data() + i * channels;
        const std::uint32_t a = channels == 4 ? p[3] : 255;
        const std::uint32_t rgb = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        if (a == 255) {
            tile.pixels[i] = 0xff000000u | rgb;
            continue;
        }
        // Adding 127 rounds to the nearest value: 200 at alpha 128 is 25727 / 255 = 100. Since c
        // is at most 255, the result never exceeds alpha, as premultiplied pixels require.
        const auto times = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        tile.pixels[i] = a << 24 | times(p[0]) << 16 | times(p[1]) << 8 | times(p[2]);
    }
    return tile;
}

std::optional<Tile> decodePng(std::string_view encoded)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, encoded.data(), encoded.size()))
        return std::nullopt;
    // Covers the returns before the read finishes, such as the one for a bad size.
    const std::unique_ptr<png_image, void (*)(png_imagep)> reading(&image, png_image_free);
    if (!isTileSize(image.width, image.height))
        return std::nullopt;
    // PNG_IMAGE_SIZE depends on the format, so it is set first; RGBA makes every source layout
    // four bytes a pixel, as packed() is told.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return std::nullopt;
    return packed(bytes, static_cast<int>(image.width), 4);
}

std::optional<Tile> decodeJpeg(std::string_view encoded)
{
    const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    if (!handle)
        return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(encoded.data());
    const auto length = static_cast<unsigned long>(encoded.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colours = 0;
    if (tjDecompressHeader3(handle.get(), data, length, &width, &height, &subsampling, &colours) != 0 ||
        !isTileSize(static_cast<unsigned>(width), static_cast<unsigned>(height)))
        return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * 3);
    // A stream that ends early is only a warning to libjpeg, which then
    // paints the rest grey: here it is a broken tile.
    if (tjDecompress2(handle.get(), data, length, bytes.data(), width, 0, height, TJPF_RGB, TJFLAG_STOPONWARNING) != 0)
        return std::nullopt;
    return packed(bytes, width, 3);
}

}  // namespace

std::optional<Tile> decodeTileImage(std::string_view encoded)
{
    if (encoded.starts_with("\x89PNG\r\n\x1a\n"))
        return decodePng(encoded);
    if (encoded.starts_with("\xff\xd8\xff"))
        return decodeJpeg(encoded);
    return std::nullopt;
}

}  // namespace platform
