#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kMediaErrorDomain = "MediaLibraryErrorDomain";

enum MediaErrorCode : int32_t {
    kMediaErrorUnreadableImage = 1,
    kMediaErrorEncodingFailed = 2,
    kMediaErrorWriteFailed = 3,
    kMediaErrorCopyFailed = 4,
};

// The error a store passes to its completion: `description` says what went
// wrong, with the system's reason (a full disk, a folder that takes no file).
struct MediaError {
    std::string domain;
    int32_t code = 0;
    std::string description;

    // What an alert shows: the domain, then what went wrong.
    std::string message() const { return domain + ": " + description; }
};
