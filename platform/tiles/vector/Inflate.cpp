/*
 * Inflates gzip or zlib data in steps of up to kChunk bytes, growing the output only as zlib fills
 * it, and tells from the first two bytes whether data is compressed, for a caller that cannot know
 * beforehand.
 */
#include "platform/tiles/vector/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace platform {

namespace {

// Auto-detects the gzip or zlib header.
constexpr int kGzipOrZlib = MAX_WBITS + 32;
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

bool isCompressed(std::string_view bytes)
{
    if (bytes.size() < 2)
        return false;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    const bool gzip = first == 0x1f && second == 0x8b;
    // A zlib header holds its method in the low four bits, and its two bytes as one number divide
    // by 31: 0x78 0x9c is 30876, or 996 * 31. A tile's protobuf begins with 0x1a, whose low bits
    // give 10, not 8.
    const bool zlib = (first & 0x0f) == Z_DEFLATED && (first * 256 + second) % 31 == 0;
    return gzip || zlib;
}

std::optional<std::string> inflate(std::string_view compressed, std::size_t maxBytes, std::string& error)
{
    z_stream stream{};
    if (inflateInit2(&stream, kGzipOrZlib) != Z_OK) {
        error = "no memory to inflate";
        return std::nullopt;
    }
    // Frees zlib's state on every return from here on; it stands after inflateInit2 has succeeded,
    // so there is a state to free.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, inflateEnd);
    // zlib's counts are 32 bits wide; a larger input is never one we read.
    if (compressed.size() > std::numeric_limits<uInt>::max()) {
        error = "compressed data too large";
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    int status = Z_OK;
    while (status == Z_OK) {
        // Room for one byte past the most is how a longer output shows.
        const std::size_t before = out.size();
        // With maxBytes 100 the first room is 101 bytes. The room is never zero, as a size past
        // maxBytes has already returned.
        const std::size_t room = std::min(kChunk, maxBytes + 1 - before);
        out.resize(before + room);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = static_cast<uInt>(room);
        status = ::inflate(&stream, Z_NO_FLUSH);
        out.resize(before + room - stream.avail_out);
        if (out.size() > maxBytes) {
            error = "inflates to more than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
    }
    if (status != Z_STREAM_END) {
        // There was room for output, so Z_BUF_ERROR can only mean that the input ran out before
        // the stream's end.
        error = status == Z_BUF_ERROR
                    ? "compressed data cut short"
                    : std::string("corrupt compressed data (") + (stream.msg ? stream.msg : "?") + ")";
        return std::nullopt;
    }
    return out;
}

}  // namespace platform
