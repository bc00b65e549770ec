#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

// Writes a stamped photo into the photo album folder (made when missing)
// under a name of its own, "Photo-<seconds since 1970>.jpeg" with "-2",
// "-3" … added while the name is taken, so nothing there is replaced. The
// photo reaches the disk before it appears under its name.
class AlbumPhoto {
public:
    // The photo's path, or none with `error` saying why not.
    static std::optional<std::filesystem::path> writeIn(std::span<const uint8_t> jpeg,
                                                        const std::filesystem::path& album,
                                                        std::chrono::system_clock::time_point now,
                                                        std::string& error);
};
