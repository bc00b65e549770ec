#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

// Writes a copy of a finished movie into the photo album folder (made when
// missing) under a name of its own, "Movie-<seconds since 1970>.m4v" with
// "-2", "-3" … added while the name is taken, so nothing there is replaced.
// The copy reaches the disk before it appears under its name. The movie
// itself stays where it is.
class AlbumMovie {
public:
    // The copy's path, or none with `error` saying why not.
    static std::optional<std::filesystem::path> copyIn(const std::filesystem::path& movie,
                                                       const std::filesystem::path& album,
                                                       std::chrono::system_clock::time_point now,
                                                       std::string& error);
};
