#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// gzip or zlib data (told apart by their headers) inflated. Nothing, and
// `error` says why, when the data is neither, is corrupt or cut short, or
// would inflate to more than `maxBytes`: inflating stops there, so a small
// input can never ask for more memory. Thread-safe.
std::optional<std::string> inflate(std::string_view compressed, std::size_t maxBytes, std::string& error);

// Whether the bytes begin as gzip or zlib data do (never a vector tile's
// protobuf: its first field is a layer).
bool isCompressed(std::string_view bytes);

}  // namespace platform
