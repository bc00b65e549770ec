#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace platform {

// Writes photos and copies of finished movies into the photo album folder
// (made when missing), each under a name of its own,
// "Photo-<seconds since 1970>.jpeg" or "Movie-<seconds since 1970>.m4v" with
// "-2", "-3" … added while the name is taken, so nothing there is replaced.
// What is written reaches the disk before it appears under its name.
class AlbumWriter {
public:
    explicit AlbumWriter(std::filesystem::path album);

    // The photo's path, or none with `error` saying why not.
    std::optional<std::filesystem::path>
    writePhoto(std::span<const uint8_t> jpeg, std::chrono::system_clock::time_point now, std::string& error) const;
    // The copy's path, or none with `error` saying why not. The movie itself
    // stays where it is.
    std::optional<std::filesystem::path> copyMovie(const std::filesystem::path& movie,
                                                   std::chrono::system_clock::time_point now, std::string& error) const;

    // Removes what writes cut short by a kill left in the album: the hidden
    // files of its photos and copies, last changed before `launch` (this
    // process's start). Nothing else is touched.
    void removeStaleTemporaries(std::filesystem::file_time_type launch) const;

private:
    std::filesystem::path album_;
};

}  // namespace platform
