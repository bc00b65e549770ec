#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace platform {

// A URL's letters and digits, in ASCII whatever the locale.
inline bool isUrlAlphanumeric(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// `text` with every byte that `keep` refuses written as %XX.
template <typename Keep>
std::string percentEncoded(std::string_view text, Keep keep)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : text) {
        if (keep(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0f];
        }
    }
    return encoded;
}

// Only the unreserved characters kept: safe inside any part of a URL.
inline std::string percentEncodedComponent(std::string_view text)
{
    return percentEncoded(text,
                          [](unsigned char c) { return isUrlAlphanumeric(c) || (c != 0 && std::strchr("-_.~", c)); });
}

}  // namespace platform
