#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <vector>

namespace mediatest {

// Entries that carry a photo's or a movie's name but are no regular file:
// what a library folder may come to hold by accident or on purpose. Reading
// any of them as a file blocks or never ends. Returns their paths.
inline std::vector<std::filesystem::path> placeTraps(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    std::vector<fs::path> traps;
    const auto place = [&](const char* name, const auto& make) {
        traps.push_back(folder / name);
        make(traps.back());
    };
    place("fifo.m4v", [](const fs::path& path) { ::mkfifo(path.c_str(), 0600); });
    place("to-fifo.m4v", [&](const fs::path& path) { fs::create_symlink(traps[0], path); });
    place("zero.m4v", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); });
    place("random.m4v", [](const fs::path& path) { fs::create_symlink("/dev/urandom", path); });
    place("dangling.jpeg", [&](const fs::path& path) { fs::create_symlink(folder / "gone.jpeg", path); });
    place("x.jpeg", [](const fs::path& path) { fs::create_directory(path); });
    place("x.m4v", [](const fs::path& path) { fs::create_directory(path); });
    return traps;
}

}  // namespace mediatest
